// Stored digests of the results of a table of requests: every conversion family both ways, every change of range
// and depth, and every option at more than one setting. The exact tests say why a result is right; these rows hold
// every result, right or not yet checked, against any change that nobody meant. Each row keeps the plan that it ran as
// well, for a step that changes no byte of its result still costs time, and counts towards the plan's limit.
//
// To add a row, add it to its group below, run scripts/digests, and commit the new lines of tests/api/digests.txt with
// the row. A stored digest or plan changes only on purpose, with the reason in the commit that changes it:
// scripts/digests prints the rows whose digests or plans it changed.
#include "support/digest.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/plans.h"
#include "support/stages.h"

namespace krv::test {
namespace {

struct Size {
  uint32_t width = 64, height = 16;
};

struct Call {
  FrameDescriptor source, destination;
  TransformOptions options;
  std::array<OverlayBitmap, 2> overlays;

  // Adds a bitmap of the given size to the list, at (x, y).
  void Overlay(uint32_t mode, int32_t x, int32_t y, uint32_t width, uint32_t height);
};

using Change = std::function<void(Call&)>;

struct Row {
  std::string name;
  KRVFormat from, to;
  Change change;
  Size sourceSize, destinationSize;
  uint32_t extraLeft = 0, extraRight = 0;  // columns of the source beside its picture
  std::vector<double> colour{};            // of every source pixel, by component, in place of the digest picture
};

// Values 0 to 255 in rows of 16, 0 and 255 among them.
const std::array<uint8_t, 256>& Bitmap() {
  static const std::array<uint8_t, 256> pixels = [] {
    std::array<uint8_t, 256> values{};
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<uint8_t>(i * 97 % 256);
    return values;
  }();
  return pixels;
}

void Call::Overlay(uint32_t mode, int32_t x, int32_t y, uint32_t width, uint32_t height) {
  OverlayBitmap* free = options.overlays == nullptr ? &overlays[0] : &overlays[1];
  *free = {options.overlays, mode, 0, Bitmap().data(), x, y, width, height};
  options.overlays = free;
}

Change All(std::initializer_list<Change> changes) {
  return [list = std::vector<Change>(changes)](Call& c) {
    for (const Change& change : list) change(c);
  };
}

const Change kNothing = [](Call&) {};
const Change kLimitedSource = [](Call& c) { c.source.flags &= ~KRV_fullRange; };
const Change kLimitedDestination = [](Call& c) { c.destination.flags &= ~KRV_fullRange; };
const Change kLimited = All({kLimitedSource, kLimitedDestination});
const Change kFloat = [](Call& c) { c.options.flags |= KRV_preferFloat; };

std::string NameOf(KRVFormat format) { return ModelOf(format).Name(); }

// The fewest digits that give the value back.
std::string NameOf(float value) {
  std::array<char, 32> text;
  return {text.data(), std::to_chars(text.begin(), text.end(), value).ptr};
}

Row Pair(KRVFormat from, KRVFormat to, const std::string& what = "", Change change = kNothing) {
  Row row;
  row.name = NameOf(from) + ">" + NameOf(to) + (what.empty() ? "" : " " + what);
  row.from = from, row.to = to, row.change = std::move(change);
  return row;
}

Row Resized(Row row, Size source, Size destination) {
  row.sourceSize = source;
  row.destinationSize = destination;
  return row;
}

// A source of one colour, which the ramps and noise would reach only in a few pixels.
Row Plain(Row row, Size size, std::vector<double> colour) {
  row.colour = std::move(colour);
  return Resized(std::move(row), size, size);
}

// The planar formats that the others unpack into, by family and depth.
KRVFormat Hub(const ModelFormat& model) {
  const int depth = std::max(model.depth, 8);
  static constexpr KRVFormat kYuv[] = {YV24, W409, W410, W411, W412, W413, W414, W415, W416};
  static constexpr KRVFormat kRgb[] = {R24P, R27P, R30P, R33P, R36P, R39P, R42P, R45P, R48P};
  static constexpr KRVFormat kXyz[] = {PXY8, PXY9, PXY10, PXY11, PXY12, PXY13, PXY14, PXY15, PXY16};
  switch (model.space) {
    case Space::Yuv:
      return kYuv[depth - 8];
    case Space::Rgb:
      return kRgb[depth - 8];
    case Space::Xyz:
      return kXyz[depth - 8];
  }
  return KRV_NO_FORMAT;
}

const Change kSwap = [](Call& c) { c.options.flags |= KRV_swapLinePairs; };

// The packed routes that the table serves directly and that change depth: plain copies of 16-bit samples into formats
// of 10 bits at the top of each word. A swap of line pairs takes them off the copy and through the planes.
std::vector<std::pair<KRVFormat, KRVFormat>> CopiesIntoFewerBits() {
  std::vector<std::pair<KRVFormat, KRVFormat>> routes;
  for (const ModelFormat& from : ModelFormats()) {
    for (const ModelFormat& to : ModelFormats()) {
      const auto source = static_cast<Format>(from.id), destination = static_cast<Format>(to.id);
      const ConversionEntry* entry = RegisteredTable().Find(source, destination);
      if (source != destination && DescriptionOf(source).packed && DescriptionOf(destination).packed &&
          entry != nullptr && IsPlainCopy(*entry)) {
        routes.emplace_back(from.id, to.id);
      }
    }
  }
  return routes;
}

// Every format into the planar format of its family and depth, and back; every format into itself, with and without
// swapped line pairs; and the packed routes that the table serves directly, with swapped pairs where they change depth.
void AddRepacking(std::vector<Row>& rows) {
  for (const ModelFormat& model : ModelFormats()) {
    const KRVFormat hub = Hub(model);
    rows.push_back(Pair(model.id, hub));
    if (hub != model.id) rows.push_back(Pair(hub, model.id));
    rows.push_back(Pair(model.id, model.id, "swapped pairs", kSwap));
  }
  const std::pair<KRVFormat, KRVFormat> direct[] = {
      {BGRA, ARGB}, {ARGB, BGRA},  {BGR3, BGRA},     {BGRA, RGB3},     {BGRA, BGR4},    {BGR4, BGR4},    {RGBA, RGBA},
      {RGBA, BGRA}, {R565, R555},  {b64a, Format71}, {Format71, b64a}, {AR10, AB10},    {AB10, DPX10},   {DPX10, DPX10},
      {NV12, YV12}, {YV12, NV21},  {NV24, YV24},     {P010, W010},     {P216, Fmt210P}, {UYVY, YV16},    {YUY2, UYVY},
      {YVYU, VYUY}, {v210, W210},  {v210, v210},     {W210, v210},     {Y210, Y216},    {v216, Y216},    {Y410, Y410},
      {Y410, Y416}, {VUYA, AYUV},  {AYUV, VUYA},     {Y41P, Fmt411P},  {CLJR, Fmt411P}, {Y211, Fmt211P}, {GRAY, Y16},
      {Y16, GRAY},  {XYZ8, XYZ12}, {XYZ12, XYZ8},    {Y32F, Y416},     {B32F, BGRA}};
  for (const auto& [from, to] : direct) {
    rows.push_back(Pair(from, to, "direct"));
    // Swapped pairs take a route through planes where the depth changes, and so may change what a direct row keeps.
    if (ModelOf(from).depth != ModelOf(to).depth) rows.push_back(Pair(from, to, "direct swapped pairs", kSwap));
  }
  // Between RGB and YUV a change of matrix, primaries or transfer rides on the direct route, swapped pairs or not.
  const auto bt601 = [](Call& c) { c.destination.matrix = KRV_MATRIX_BT601; };
  for (const auto& [from, to] : {std::pair(BGRA, AYUV), std::pair(ARGB, VUYA), std::pair(AYUV, ARGB),
                                 std::pair(VUYA, BGRA), std::pair(XYZ8, BGRA), std::pair(BGRA, Y410)}) {
    rows.push_back(Pair(from, to, "direct BT.601", bt601));
    rows.push_back(Pair(from, to, "direct BT.601 swapped pairs", All({bt601, kSwap})));
  }
  for (const auto& [from, to] : CopiesIntoFewerBits()) {
    rows.push_back(Pair(from, to, "direct"));
    rows.push_back(Pair(from, to, "direct swapped pairs", kSwap));
  }
}

// RGB and YUV of several layouts and depths, both ways, in both lanes and both ranges.
void AddMatrices(std::vector<Row>& rows) {
  const std::pair<KRVFormat, KRVFormat> pairs[] = {{BGRA, YV24}, {BGRA, YV12}, {RGB3, NV12}, {R24P, YV24}, {R24P, UYVY},
                                                   {R30P, W410}, {R36P, W212}, {R48P, W416}, {AR10, W010}, {b64a, Y416},
                                                   {R565, VUYA}, {B32F, YV24}, {BGRA, Y32F}, {DPX10, v210}};
  for (const auto& [rgb, yuv] : pairs) {
    for (const auto& [from, to] : {std::pair(rgb, yuv), std::pair(yuv, rgb)}) {
      rows.push_back(Pair(from, to, "fixed"));
      rows.push_back(Pair(from, to, "float", kFloat));
      rows.push_back(Pair(from, to, "fixed limited", kLimited));
      rows.push_back(Pair(from, to, "float limited", All({kFloat, kLimited})));
    }
  }
  for (const auto& [from, to] : {std::pair(BGRA, YV24), std::pair(YV24, BGRA), std::pair(R30P, W410),
                                 std::pair(W410, R30P), std::pair(R24P, YV12), std::pair(YV12, R24P)}) {
    rows.push_back(Pair(from, to, "full to limited", kLimitedDestination));
    rows.push_back(Pair(from, to, "limited to full", kLimitedSource));
  }
}

// RGB and YUV to and from X'Y'Z' at 8 to 16 bits, with both curves and other white luminances.
void AddXyz(std::vector<Row>& rows) {
  const auto curve22 = [](Call& c) { c.options.xyzRgbCurve = 1; };
  const auto luminance = [](float candelas) {
    return [candelas](Call& c) { c.options.whiteLuminanceMode = 2, c.options.whiteLuminance = candelas; };
  };
  const std::pair<KRVFormat, KRVFormat> pairs[] = {
      {BGRA, XYZ8},  {R24P, PXY8},  {R30P, PXY10}, {R36P, XYZ12}, {R48P, PXY16}, {YV24, PXY8}, {YV12, XYZ12},
      {W410, PXY10}, {W412, PXY12}, {W416, PXY16}, {YV24, XYZ12}, {B32F, PXY12}, {UYVY, PXY8}, {BGRA, PXY16}};
  for (const auto& [other, xyz] : pairs) {
    for (const auto& [from, to] : {std::pair(other, xyz), std::pair(xyz, other)}) {
      rows.push_back(Pair(from, to, "sRGB"));
      rows.push_back(Pair(from, to, "power 2.2", curve22));
    }
  }
  for (const auto& [other, xyz] : {std::pair(BGRA, XYZ8), std::pair(W410, PXY10), std::pair(R48P, PXY16)}) {
    for (const auto& [from, to] : {std::pair(other, xyz), std::pair(xyz, other)}) {
      rows.push_back(Pair(from, to, "white 100", luminance(100)));
      rows.push_back(Pair(from, to, "white 20 power 2.2", All({luminance(20), curve22})));
      rows.push_back(Pair(from, to, "white 0 mode 3", [](Call& c) { c.options.whiteLuminanceMode = 3; }));
    }
  }
  for (const auto& [other, xyz] : {std::pair(BGRA, XYZ8), std::pair(YV24, PXY8), std::pair(YV24, PXY12),
                                   std::pair(BGRA, XYZ12), std::pair(W410, XYZ8)}) {
    for (const auto& [from, to] : {std::pair(other, xyz), std::pair(xyz, other)}) {
      rows.push_back(Pair(from, to, "float", kFloat));
      const bool limitedOther = from == other;
      rows.push_back(Pair(from, to, "limited non-X'Y'Z'", limitedOther ? kLimitedSource : kLimitedDestination));
      rows.push_back(Pair(from, to, "limited X'Y'Z'", limitedOther ? kLimitedDestination : kLimitedSource));
    }
  }
  rows.push_back(Pair(XYZ8, PXY16, "same family"));
  rows.push_back(Pair(PXY12, PXY8, "limited to full", kLimitedSource));
  // Both sides limited: the X'Y'Z' side keeps its codes, so no range step follows the curves, swapped lines or not.
  for (const auto& [from, to] : {std::pair(XYZ12, Y416), std::pair(PXY8, Y416), std::pair(XYZ12, Y32F)}) {
    rows.push_back(Pair(from, to, "limited both, swapped pairs", All({kLimited, kSwap})));
  }
}

// Every pair of depths from 8 to 16 bits in all four combinations of ranges, through 4:4:4 planes of luma and chroma.
void AddRangesAndDepths(std::vector<Row>& rows) {
  static constexpr KRVFormat kByDepth[] = {YV24, W409, W410, W411, W412, W413, W414, W415, W416};
  struct Ranges {
    const char* what;
    Change change;
    bool differ;
  };
  const Ranges ranges[] = {{"full to full", kNothing, false},
                           {"limited to limited", kLimited, false},
                           {"full to limited", kLimitedDestination, true},
                           {"limited to full", kLimitedSource, true}};
  for (const KRVFormat from : kByDepth) {
    for (const KRVFormat to : kByDepth) {
      for (const Ranges& r : ranges) {
        if (from != to || r.differ) rows.push_back(Pair(from, to, r.what, r.change));
      }
    }
  }
  const std::pair<KRVFormat, KRVFormat> packed[] = {
      {BGRA, BGRA}, {UYVY, UYVY}, {GRAY, Y10},  {Y10, GRAY},  {v210, UYVY}, {RGB3, R48P}, {P016, NV12},
      {R555, R30P}, {Y32F, YV12}, {Y32F, W410}, {W410, Y32F}, {Y32F, BGRA}, {BGRA, Y32F}};
  for (const auto& [from, to] : packed) {
    rows.push_back(Pair(from, to, "full to limited", kLimitedDestination));
    rows.push_back(Pair(from, to, "limited to full", kLimitedSource));
  }
}

// Brightness, sharpening and overlays at several strengths, on 8-bit and deep YUV and on RGB taken there and back.
void AddEditing(std::vector<Row>& rows) {
  const auto brightness = [](int32_t value) { return [value](Call& c) { c.options.brightness = value; }; };
  const auto sharpen = [](int32_t value) { return [value](Call& c) { c.options.sharpen = value; }; };
  for (const int32_t value : {-150, -100, -30, 45, 100, 150}) {
    rows.push_back(Pair(YV12, YV12, "brightness " + std::to_string(value), brightness(value)));
    rows.push_back(Pair(YV12, YV12, "sharpen " + std::to_string(value), sharpen(value)));
  }
  const std::pair<KRVFormat, KRVFormat> routes[] = {{W410, W410}, {W216, W216}, {BGRA, BGRA}, {UYVY, YV12},
                                                    {NV12, BGRA}, {XYZ8, XYZ8}, {Y416, W416}};
  for (const auto& [from, to] : routes) {
    for (const int32_t value : {-60, 70}) {
      rows.push_back(Pair(from, to, "brightness " + std::to_string(value), brightness(value)));
      rows.push_back(Pair(from, to, "sharpen " + std::to_string(value), sharpen(value)));
    }
    rows.push_back(Pair(from, to, "sharpen 40 limited", All({sharpen(40), kLimited})));
    rows.push_back(Pair(from, to, "brightness 40 sharpen -40", All({brightness(40), sharpen(-40)})));
  }
  const std::pair<KRVFormat, KRVFormat> overlaid[] = {{YV12, YV12}, {W410, W410}, {UYVY, UYVY}, {Y211, Y211},
                                                      {BGRA, BGRA}, {YV16, BGRA}, {W016, P016}, {GRAY, GRAY}};
  for (const auto& [from, to] : overlaid) {
    for (const uint32_t mode : {KRV_OVERLAY_BLEND, KRV_OVERLAY_COPY}) {
      const std::string what = mode == KRV_OVERLAY_BLEND ? "blend" : "copy";
      rows.push_back(Pair(from, to, what, [mode](Call& c) { c.Overlay(mode, 5, 3, 16, 9); }));
      rows.push_back(
          Pair(from, to, what + " limited", All({kLimited, [mode](Call& c) { c.Overlay(mode, 0, 0, 16, 16); }})));
    }
    rows.push_back(Pair(from, to, "blend and copy past the edges", [](Call& c) {
      c.Overlay(KRV_OVERLAY_BLEND, -4, 10, 16, 8);
      c.Overlay(KRV_OVERLAY_COPY, 60, -3, 12, 5);
    }));
  }
  rows.push_back(Resized(
      Pair(YV12, YV12, "blend then resize", [](Call& c) { c.Overlay(KRV_OVERLAY_BLEND, 7, 1, 9, 7); }), {}, {96, 24}));
  // Each field of an interlaced picture is drawn on as a picture of its own, its chroma too.
  for (const auto& [from, to] : {std::pair(YV12, YV12), std::pair(W016, P016), std::pair(Fmt410P, YV24),
                                 std::pair(YVU9, YVU9), std::pair(UYVY, YV12), std::pair(BGRA, YV12)}) {
    rows.push_back(Pair(from, to, "blend on fields", [](Call& c) {
      c.source.flags &= ~KRV_progressive;
      c.Overlay(KRV_OVERLAY_BLEND, 5, 3, 16, 9);
      c.Overlay(KRV_OVERLAY_COPY, 20, 6, 12, 4);
    }));
  }
}

// Chroma resampling with every window, and the vertical filter's modes.
void AddFilters(std::vector<Row>& rows) {
  const std::pair<KRVFormat, KRVFormat> routes[] = {{YV12, YV24},    {YV24, YV12},    {YV12, YVU9}, {YVU9, YV12},
                                                    {YV16, Fmt411P}, {Fmt410P, YV16}, {W010, W210}, {NV12, UYVY}};
  for (const auto& [from, to] : routes) {
    for (const uint32_t window : {0U, 1U, 2U, 3U, 4U, 5U, 6U}) {
      rows.push_back(
          Pair(from, to, "window " + std::to_string(window), [window](Call& c) { c.options.window = window; }));
    }
  }
  const auto uneven = [](Call& c) { c.options.upsampleUnevenChroma = 1; };
  for (const auto& [from, to] :
       {std::pair(YV16, YV12), std::pair(Fmt411P, YV12), std::pair(UYVY, NV12), std::pair(YV12, YV16)}) {
    rows.push_back(Pair(from, to, "through 4:4:4", uneven));
    rows.push_back(Pair(from, to, "through 4:4:4 window 2", All({uneven, [](Call& c) { c.options.window = 2; }})));
  }
  // On luma alone, on 4:4:4, and where a change of matrix gives 4:2:0 more than one vertical chroma step.
  const auto bt2020 = [](Call& c) { c.destination.matrix = KRV_MATRIX_BT2020; };
  const std::tuple<KRVFormat, KRVFormat, const char*, Change> filtered[] = {{GRAY, GRAY, "", kNothing},
                                                                            {YV24, YV24, "", kNothing},
                                                                            {YV12, YV12, "matrix BT.2020 ", bt2020},
                                                                            {W010, W010, "matrix BT.2020 ", bt2020},
                                                                            {YV12, BGRA, "", kNothing},
                                                                            {UYVY, YV12, "", kNothing}};
  for (const auto& [from, to, what, change] : filtered) {
    for (const uint32_t mode : {1U, 2U, 3U, 4U, 9U}) {
      for (const uint32_t window : {0U, 2U, 5U}) {
        rows.push_back(
            Pair(from, to,
                 what + std::string("vertical filter ") + std::to_string(mode) + " window " + std::to_string(window),
                 All({change,
                      [mode, window](Call& c) { c.options.verticalFilterMode = mode, c.options.window = window; }})));
      }
    }
  }
  // An interlaced source under a mode: only the plain mode keeps its fields apart, in the scaler too.
  for (const uint32_t mode : {1U, 2U, 4U}) {
    const auto fieldsUnder = [mode](Call& c) {
      c.source.flags &= ~KRV_progressive, c.options.verticalFilterMode = mode;
    };
    const std::string what = "vertical filter " + std::to_string(mode) + " of fields";
    rows.push_back(Pair(YV12, YV12, what, fieldsUnder));
    rows.push_back(Resized(Pair(YV12, YV12, what + " 64x32", fieldsUnder), {}, {64, 32}));
  }
  const auto siting = [](float luma, float chromaV, float chromaH, bool onSource) {
    return [=](Call& c) {
      c.options.flags |= KRV_customSiting;
      FrameDescriptor& frame = onSource ? c.source : c.destination;
      frame.lumaSiting[0] = luma, frame.chromaSiting[0] = chromaV, frame.chromaSiting[1] = chromaH;
    };
  };
  for (const auto& [from, to] : {std::pair(YV12, YV24), std::pair(YV24, YV12), std::pair(YV12, YV12),
                                 std::pair(Fmt411P, YV16), std::pair(YV16, Fmt411P)}) {
    rows.push_back(Pair(from, to, "sited 0 0", siting(0, 0, 0, true)));
    rows.push_back(Pair(from, to, "sited 0.25 0 both", All({siting(0, 0.25F, 0, true), siting(0, 0, 0, false)})));
    rows.push_back(Pair(from, to, "sited -0.5 0.5", siting(0.5F, -0.5F, 0.5F, false)));
    rows.push_back(Pair(from, to, "sited luma 0.25", siting(0.25F, 0.5F, 0.5F, true)));
  }
  rows.push_back(Resized(Pair(YV12, YV12, "sited and resized", siting(0, 0, 0.25F, true)), {}, {48, 24}));
}

// Resizing both ways and in one direction, multi-pass reductions, fields, borders, flips and swapped rows.
void AddGeometry(std::vector<Row>& rows) {
  const std::pair<KRVFormat, KRVFormat> resized[] = {{YV12, YV12}, {BGRA, BGRA}, {W410, W410}, {GRAY, GRAY},
                                                     {UYVY, YV12}, {YV12, BGRA}, {P016, W016}, {R48P, R48P}};
  const Size sizes[] = {{96, 24}, {32, 8}, {40, 10}, {64, 40}, {128, 16}, {24, 16}, {100, 6}};
  for (const auto& [from, to] : resized) {
    for (const Size size : sizes) {
      rows.push_back(Resized(Pair(from, to, std::to_string(size.width) + "x" + std::to_string(size.height)), {}, size));
    }
  }
  // A picture smaller than a chroma sample of the destination is enlarged before its chroma is coarsened, one as large
  // as a sample after.
  rows.push_back(Resized(Pair(YV24, YV12, "8x2 to 8x8"), {8, 2}, {8, 8}));
  rows.push_back(Resized(Pair(YV24, YV12, "2x8 to 8x8"), {2, 8}, {8, 8}));
  // Where the fields are kept apart, each field is such a picture, where both fields have chroma of their own.
  const auto interlacedSource = [](Call& c) { c.source.flags &= ~KRV_progressive; };
  struct ShortFields {
    KRVFormat from, to;
    uint32_t sourceRows, destinationRows;
  };
  for (const auto& [from, to, sourceRows, destinationRows] :
       {ShortFields{YV24, YV12, 3, 8}, ShortFields{YV24, YV12, 2, 6}, ShortFields{YV12, YVU9, 6, 16},
        ShortFields{BGRA, NV12, 3, 8}, ShortFields{UYVY, W016, 2, 12}, ShortFields{YV24, YV12, 5, 10},
        ShortFields{YV24, YV12, 3, 2}, ShortFields{YV12, Fmt410P, 2, 4}, ShortFields{YV12, YVU9, 4, 4}}) {
    const std::string name =
        "fields of " + std::to_string(sourceRows) + " rows into " + std::to_string(destinationRows);
    rows.push_back(Resized(Pair(from, to, name, interlacedSource), {64, sourceRows}, {64, destinationRows}));
  }
  // A matrix refines the chroma first, but the odd field still has none of its own to keep.
  rows.push_back(Resized(Pair(YV12, Fmt410P, "fields of 2 rows into 4, BT.601 source",
                              All({interlacedSource, [](Call& c) { c.source.matrix = KRV_MATRIX_BT601; }})),
                         {64, 2}, {64, 4}));
  for (const uint32_t level : {0U, 1U, 3U, 10U}) {
    const auto downscale = [level](Call& c) { c.options.downscaleLevel = level; };
    for (const Size size : {Size{16, 4}, Size{8, 2}, Size{12, 16}}) {
      for (const KRVFormat format : {YV12, BGRA, W016}) {
        rows.push_back(Resized(Pair(format, format,
                                    std::to_string(size.width) + "x" + std::to_string(size.height) +
                                        " downscale level " + std::to_string(level),
                                    downscale),
                               {}, size));
      }
    }
  }
  const auto fields = [](Call& c) { c.source.flags &= ~KRV_progressive; };
  const auto interlaced = [](Call& c) { c.source.flags &= ~KRV_progressive, c.destination.flags &= ~KRV_progressive; };
  for (const auto& [from, to] : {std::pair(YV12, YV12), std::pair(YV12, YV24), std::pair(YV24, YV12),
                                 std::pair(NV12, UYVY), std::pair(YV12, BGRA), std::pair(W010, P010)}) {
    rows.push_back(Pair(from, to, "fields", fields));
    rows.push_back(Pair(from, to, "fields into fields", interlaced));
    rows.push_back(Resized(Pair(from, to, "fields 64x32", fields), {}, {64, 32}));
    rows.push_back(Resized(Pair(from, to, "fields 32x8", interlaced), {}, {32, 8}));
  }
  const auto border = [](uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) {
    return [=](Call& c) {
      c.options.borderLeft = left, c.options.borderTop = top, c.options.borderRight = right;
      c.options.borderBottom = bottom;
    };
  };
  const std::pair<KRVFormat, KRVFormat> bordered[] = {
      {BGRA, BGRA}, {YV12, YV12}, {NV12, BGRA}, {BGRA, AYUV}, {YV24, Y32F},  {BGRA, B32F},    {YV12, W010},
      {YV12, UYVY}, {R24P, RGBA}, {BGRA, BGR4}, {YV12, Y410}, {YV12, PXY10}, {YV12, Fmt411P}, {UYVY, YVU9}};
  for (const auto& [from, to] : bordered) {
    rows.push_back(Pair(from, to, "border 4 4 8 4", border(4, 4, 8, 4)));
    rows.push_back(Pair(from, to, "border 4 4 8 4 limited", All({border(4, 4, 8, 4), kLimited})));
    rows.push_back(
        Pair(from, to, "border 12 4 0 0 flipped", All({border(12, 4, 0, 0), [](Call& c) { c.options.flip = 1; }})));
  }
  rows.push_back(Resized(Pair(YV12, v210, "border 48 2 0 2", border(48, 2, 0, 2)), {}, {144, 16}));
  rows.push_back(Resized(Pair(YV12, v210, "border 48 0 48 0", border(48, 0, 48, 0)), {}, {144, 16}));
  rows.push_back(Pair(YV12, Y41P, "border 8 0 16 0", border(8, 0, 16, 0)));
  rows.push_back(Pair(YV12, CLJR, "border 4 0 4 0", border(4, 0, 4, 0)));

  const auto flip = [](Call& c) { c.options.flip = 1; };
  const Change& swap = kSwap;
  const std::pair<KRVFormat, KRVFormat> moved[] = {{BGRA, BGRA}, {YV12, YV12}, {W410, W416}, {YV12, BGRA},
                                                   {NV12, YV12}, {v210, v210}, {UYVY, YV12}, {W016, Y16}};
  for (const auto& [from, to] : moved) {
    rows.push_back(Pair(from, to, "flipped", flip));
    if (from != to) rows.push_back(Pair(from, to, "swapped pairs", swap));  // the copies have theirs already
    rows.push_back(Pair(from, to, "flipped swapped pairs", All({flip, swap})));
    rows.push_back(Pair(from, to, "swapped pairs fields", All({swap, fields})));
    rows.push_back(Resized(Pair(from, to, "swapped pairs 48x24", swap), {}, {48, 24}));
  }
  rows.push_back(Resized(Pair(GRAY, GRAY, "swapped pairs odd height", swap), {64, 15}, {64, 15}));
  // Interlaced chroma moves with its field only by whole pairs of chroma rows; anything else is refused.
  struct FieldMove {
    KRVFormat from, to;
    uint32_t span;  // luma rows of two chroma rows of the destination
  };
  for (const auto& [from, to, span] : {FieldMove{YV12, YV12, 4}, FieldMove{YV24, NV12, 4}, FieldMove{YVU9, YVU9, 8}}) {
    for (const uint32_t height : {2 * span, 3 * span / 2}) {
      const Size size{64, height};
      const std::string tall = std::to_string(height) + " rows";
      rows.push_back(Resized(Pair(from, to, "flipped fields of " + tall, All({flip, fields})), size, size));
      rows.push_back(Resized(Pair(from, to, "swapped pairs fields of " + tall, All({swap, fields})), size, size));
    }
    for (const uint32_t top : {span, span / 2}) {
      rows.push_back(Resized(
          Pair(from, to, "fields under a border of " + std::to_string(top), All({border(0, top, 0, 0), fields})), {},
          {64, 16 + top}));
    }
  }
  rows.push_back(Resized(Pair(YV12, YV24, "flipped fields of 6 rows", All({flip, fields})), {64, 6}, {64, 6}));
  rows.push_back(
      Resized(Pair(GRAY, GRAY, "fields under a border of 1", All({border(0, 1, 0, 0), fields})), {}, {64, 17}));
  rows.push_back(Resized(Pair(BGRA, BGRA, "flipped odd height", flip), {64, 15}, {64, 15}));

  for (const auto& [from, to] : {std::pair(YV12, YV12), std::pair(BGRA, YV12), std::pair(v210, W210),
                                 std::pair(UYVY, BGRA), std::pair(GRAY, GRAY)}) {
    Row widened = Resized(Pair(from, to, "extra columns 6 and 2"), {}, {72, 16});
    widened.extraLeft = 6, widened.extraRight = 2;
    rows.push_back(widened);
    Row resized = widened;
    resized.name = Pair(from, to, "extra columns 6 and 2 into 64").name;
    resized.destinationSize = {};
    rows.push_back(resized);
  }
}

// Matrices and primaries of every id, custom values up to the extremes, and transfers that differ.
void AddColourimetry(std::vector<Row>& rows) {
  const auto matrices = [](uint32_t from, uint32_t to) {
    return [=](Call& c) { c.source.matrix = from, c.destination.matrix = to; };
  };
  const auto primaries = [](uint32_t from, uint32_t to) {
    return [=](Call& c) { c.source.primaries = from, c.destination.primaries = to; };
  };
  for (const uint32_t id : {1U, 2U, 4U, 5U, 6U, 7U, 9U}) {
    rows.push_back(Pair(YV24, YV24, "matrix 0 to " + std::to_string(id), matrices(0, id)));
    rows.push_back(Pair(BGRA, YV12, "matrix " + std::to_string(id), matrices(0, id)));
    rows.push_back(Pair(W410, R30P, "matrix " + std::to_string(id), matrices(id, 0)));
  }
  for (const uint32_t id : {1U, 2U, 3U, 5U, 6U, 7U, 8U, 9U}) {
    rows.push_back(Pair(YV24, YV24, "primaries 0 to " + std::to_string(id), primaries(0, id)));
    rows.push_back(Pair(BGRA, BGRA, "primaries " + std::to_string(id) + " to 0", primaries(id, 0)));
    rows.push_back(Pair(YV12, BGRA, "primaries " + std::to_string(id), primaries(id, 0)));
  }
  rows.push_back(Pair(YV12, YV12, "matrix 1 to 4 float", All({matrices(1, 4), kFloat})));
  rows.push_back(Pair(W016, W016, "primaries 5 to 0 float", All({primaries(5, 0), kFloat})));
  rows.push_back(
      Pair(YV24, YV24, "transfer 1 to 4", [](Call& c) { c.source.transfer = 1, c.destination.transfer = 4; }));
  rows.push_back(Pair(YV24, YV24, "matrix 1 to 0 limited", All({matrices(1, 0), kLimited})));

  // Weights from ordinary to those where the fixed-point lane changes its shifts or gives way to the float lane.
  const std::pair<float, float> weights[] = {{0.299F, 0.114F}, {0.6F, 0.1F},   {0.1F, 0.6F},   {0.01F, 0.01F},
                                             {0.45F, 0.45F},   {0.49F, 0.5F},  {0.9F, 0.05F},  {0.0F, 0.0F},
                                             {1.0F, 0.0F},     {0.0F, 0.999F}, {0.25F, 0.25F}, {0.33F, 0.66F}};
  for (const auto& weight : weights) {
    const float kr = weight.first, kb = weight.second;
    const auto custom = [kr, kb](Call& c) {
      c.destination.matrix = c.source.matrix = KRV_MATRIX_CUSTOM;
      c.destination.kr = c.source.kr = kr, c.destination.kb = c.source.kb = kb;
    };
    const auto intoCustom = [kr, kb](Call& c) {
      c.destination.matrix = KRV_MATRIX_CUSTOM, c.destination.kr = kr, c.destination.kb = kb;
    };
    const std::string what = "kr " + std::to_string(kr).substr(0, 5) + " kb " + std::to_string(kb).substr(0, 5);
    for (const auto& [from, to] : {std::pair(BGRA, YV24), std::pair(YV24, BGRA), std::pair(R30P, W410),
                                   std::pair(W410, R30P), std::pair(R48P, W416), std::pair(W416, R48P)}) {
      rows.push_back(Pair(from, to, what, custom));
      rows.push_back(Pair(from, to, what + " float", All({custom, kFloat})));
    }
    rows.push_back(Pair(YV24, YV24, "into " + what, intoCustom));
    rows.push_back(Pair(W412, W412, "into " + what + " limited", All({intoCustom, kLimited})));
  }
  const std::array<float, 8> custom[] = {{0.68F, 0.32F, 0.265F, 0.69F, 0.15F, 0.06F, 0.3127F, 0.329F},
                                         {0.73F, 0.27F, 0.14F, 0.86F, 0.1F, 0.02F, 0.32F, 0.34F},
                                         {0.64F, 0.33F, 0.3F, 0.6F, 0.15F, 0.06F, 0.2F, 0.2F}};
  for (size_t i = 0; i < std::size(custom); ++i) {
    const auto chromaticities = [values = custom[i]](Call& c) {
      c.destination.primaries = KRV_PRIMARIES_CUSTOM;
      std::copy(values.begin(), values.end(), c.destination.customPrimaries);
    };
    rows.push_back(Pair(YV24, YV24, "custom primaries " + std::to_string(i), chromaticities));
    rows.push_back(Pair(BGRA, BGRA, "custom primaries " + std::to_string(i), chromaticities));
    rows.push_back(Pair(BGRA, W410, "custom primaries " + std::to_string(i), chromaticities));
    // Sixteen bits keep differences of the last float bit of a coefficient that fewer bits round away.
    rows.push_back(Pair(W416, W416, "custom primaries " + std::to_string(i), chromaticities));
  }
  // A source white far from the destination's folds into a luma weight above 8, which leaves the 8-bit fixed-point
  // sum a single bit to round with, and one of -0.12, which that sum is too coarse to give a pre-shift: it still moves
  // green by 31 codes, so it keeps its term, and its sign takes the float lane.
  rows.push_back(Pair(BGRA, YV24, "luma weight above 8", [](Call& c) {
    const std::array<float, 8> farWhite{0.64F, 0.33F, 0.3F, 0.6F, 0.15F, 0.06F, 0.327F, 0.068F};
    c.source.primaries = KRV_PRIMARIES_CUSTOM;
    std::copy(farWhite.begin(), farWhite.end(), c.source.customPrimaries);
    c.destination.matrix = KRV_MATRIX_CUSTOM, c.destination.kr = 0.875F, c.destination.kb = 0.075F;
  }));
}

// Requests at the edges of the fixed-point lanes, each in both lanes: without KRV_preferFloat a request takes the fixed
// lane unless its coefficients do not fit, so the digests pin the lane that it chooses.
void AddLaneEdges(std::vector<Row>& rows) {
  // Coefficients this large take most samples past the ends; a larger picture keeps enough of them inside.
  constexpr Size kLarge{256, 64};
  const auto bothLanes = [&rows](Row row) {
    Row floating = row;
    floating.name += " float";
    floating.change = All({row.change, kFloat});
    rows.push_back(std::move(row));
    rows.push_back(std::move(floating));
  };
  const auto weights = [](bool onSource, float kr, float kb) {
    return [=](Call& c) {
      FrameDescriptor& frame = onSource ? c.source : c.destination;
      frame.matrix = KRV_MATRIX_CUSTOM, frame.kr = kr, frame.kb = kb;
    };
  };
  const auto primaries = [](bool onSource, const std::array<float, 8>& values) {
    return [=](Call& c) {
      FrameDescriptor& frame = onSource ? c.source : c.destination;
      frame.primaries = KRV_PRIMARIES_CUSTOM;
      std::copy(values.begin(), values.end(), frame.customPrimaries);
    };
  };
  // RGB into YUV. White near blue gives weights of -0.07, 2.6 and -826, which the fixed lane cannot take: the float
  // lane's 8-bit chroma passes a 16-bit word, and nearly every V is 255. A far white gives a luma weight of 8.4 beside
  // one of -0.12, or of 17.2, which the fixed lane cannot take. Red, green and blue at the corners give weights of up
  // to 15.9, all positive, which leave the 8-bit lane a single bit to round with, and 4075 at 16 bits; a step further,
  // neither lane can take them.
  const Change nearBlue = primaries(false, {0.64F, 0.33F, 0.30F, 0.60F, 0.4641F, 0.46867F, 0.19624F, 0.68027F});
  const auto farWhite = [&](float y) {
    return All({primaries(true, {0.64F, 0.33F, 0.3F, 0.6F, 0.15F, 0.06F, 0.327F, y}), weights(false, 0.875F, 0.075F)});
  };
  bothLanes(Resized(Pair(BGRA, YV24, "white near blue", nearBlue), {16, 4}, {16, 4}));
  bothLanes(Pair(R48P, W416, "white near blue", nearBlue));
  rows.push_back(Pair(BGRA, YV24, "luma weight above 8 float", All({farWhite(0.068F), kFloat})));
  bothLanes(Pair(R48P, W416, "luma weight above 8", farWhite(0.068F)));
  bothLanes(Pair(BGRA, YV24, "luma weight above 16", farWhite(0.035F)));
  const auto cornersFrom = [&](float x, float y) {
    return All({primaries(true, {1, 0, 0, 1, 0, 0, x, y}), primaries(false, {1, 0, 0, 1, 0, 0, 1 / 3.0F, 1 / 3.0F}),
                weights(false, 0.5F, 0.25F)});
  };
  bothLanes(Pair(R24P, YV24, "luma weight 15.9", cornersFrom(0.954F, 0.03F)));
  bothLanes(Pair(R24P, YV24, "luma weight past the fixed lane", cornersFrom(0.94F, 0.029F)));
  bothLanes(Pair(R48P, W416, "luma weight 4075", cornersFrom(0.5F, 6.135e-5F)));
  bothLanes(Pair(R48P, W416, "luma weight past the fixed lane", cornersFrom(0.5F, 5.95e-5F)));

  // YUV into RGB and X'Y'Z'. Equal weights near 1/2 leave little to green, whose terms grow as 2 kb (1 - kb) / kg: at
  // 8 bits -16 fills the multiplier to its most negative value with a post-shift of 2, -25 and -32 take the least
  // post-shift of 1, and -32.1 does not fit; at 16 bits -8192 takes a post-shift of 1 and -8196 does not fit. Only
  // a coefficient with a fraction, as -25, parts the lanes on this picture.
  const std::pair<KRVFormat, float> greens[] = {{YV24, 0.48439023F}, {YV24, 0.49F},       {YV24, 0.4921894F},
                                                {YV24, 0.49221373F}, {W416, 0.49996948F}, {W416, 0.4999695F}};
  for (const auto& [yuv, k] : greens) {
    const std::string what = "kr kb " + NameOf(k);
    const bool deep = yuv == W416;
    bothLanes(Resized(Pair(yuv, deep ? R48P : BGRA, what, weights(true, k, k)), kLarge, kLarge));
    bothLanes(Pair(yuv, deep ? PXY16 : PXY8, what, weights(true, k, k)));
  }
  bothLanes(Pair(PXY8, YV24, "luma weight above 8", farWhite(0.068F)));
  // Green's smallest terms: from kb 0.0018 at 8 bits and 6.8e-6 at 16 the term of U takes the greatest pre-shift;
  // from half those, it moves no sample by a code and is left out.
  for (const auto& [yuv, kb] :
       {std::pair(YV24, 0.0018F), std::pair(YV24, 0.00088F), std::pair(W416, 6.8e-6F), std::pair(W416, 3.4e-6F)}) {
    bothLanes(Pair(yuv, yuv == W416 ? R48P : R24P, "kr 0.4 kb " + NameOf(kb), weights(true, 0.4F, kb)));
  }
  // Green's term of U at exactly -32769.5 x 2^-16 rounds to -32769 at 16 fraction bits, one below its multiplier's
  // range, so it takes 15, and with them the sum's scale; at that scale the term of V, of -0.0024, moves no sample by a
  // code and is left out.
  bothLanes(Pair(YV24, R24P, "green's U on the edge of its shift", weights(true, 0.0009F, 0x1.ff68c4p-3F)));
  // Beside kr 0.2126 green's term of V sets a scale at which the term of U, from kb 0.001 at 8 bits and 3e-6 at 16,
  // takes no pre-shift: it moves no sample by a whole code, yet tips the rounding of the sum, so it keeps its term.
  for (const auto& [yuv, kb] : {std::pair(YV24, 0.001F), std::pair(W416, 3e-6F)}) {
    bothLanes(Pair(yuv, yuv == W416 ? R48P : R24P, "kr 0.2126 kb " + NameOf(kb), weights(true, 0.2126F, kb)));
  }
  // A luma weight of 1/255 at 8 bits, or of 1/65535 at 16, is finer than the sum's scale and moves the largest sample
  // by exactly one code: it keeps a term at that scale.
  for (const auto& [rgb, kb] : {std::pair(R24P, 1 / 255.0F), std::pair(R48P, 1 / 65535.0F)}) {
    bothLanes(Pair(rgb, rgb == R48P ? W416 : YV24, "kr 0.299 kb " + NameOf(kb), weights(false, 0.299F, kb)));
  }
  // The weights and whites nearest to singular that are taken, into RGB, between YUV matrices and into YUV.
  for (const auto& [kr, kb] : {std::pair(0.5F, 0.4999995F), std::pair(0.9999845F, 0.0F)}) {
    const std::string what = "nearest singular kr " + NameOf(kr) + " kb " + NameOf(kb);
    bothLanes(Pair(YV24, R24P, what, weights(true, kr, kb)));
    bothLanes(Pair(YV24, YV24, what, weights(true, kr, kb)));
  }
  // Between YUV matrices, a source white just off D65 gives luma terms that move the top of the range by a code and
  // leave its middle as it was: the kernels must still weigh luma into every output.
  for (const float y : {0.3285F, 0.33F}) {
    const std::array<float, 8> nearD65{0.64F, 0.33F, 0.3F, 0.6F, 0.15F, 0.06F, 0.3127F, y};
    bothLanes(Pair(YV24, YV24, "from white y " + NameOf(y), primaries(true, nearD65)));
  }
  // Into a white just off D65 at 16 bits, the term of luma into V is 0 up to 34735 and -1 from 34736, so white's V
  // becomes 32767 at every level: luma may pass unmultiplied only where it does so at every code.
  const std::array<float, 8> offD65{0.64F, 0.33F, 0.3F, 0.6F, 0.15F, 0.06F, 0.312702F, 0.329F};
  rows.push_back(
      Plain(Pair(W416, W416, "white into white x 0.312702", primaries(false, offD65)), {8, 1}, {65535, 32768, 32768}));
  const std::array<float, 8> nearSingularWhite{1, 0, 0, 1, 0, 0, 0.5F, 0.499998F};
  bothLanes(Pair(R24P, YV24, "nearest singular white on RGB", primaries(true, nearSingularWhite)));
  bothLanes(Pair(R24P, YV24, "nearest singular white on YUV", primaries(false, nearSingularWhite)));
  bothLanes(Pair(R48P, W416, "nearest singular white on RGB", primaries(true, nearSingularWhite)));

  // Between YUV matrices. Source weights of 0.5 and 0.499955833 give entries of up to 8096, which 16 bits take with a
  // post-shift of 1; 0.4999563 gives 8185, and 0.4999564 8202, which does not fit. At 8 bits the entries must stay
  // within 32: 0.4888 gives 31.8, and 0.4889 32.1.
  bothLanes(Resized(Pair(W410, W410, "from kr 0.5 kb 0.499955833", weights(true, 0.5F, 0.499955833F)), kLarge, kLarge));
  bothLanes(Resized(Pair(W416, W416, "from kr 0.5 kb 0.4999563", weights(true, 0.5F, 0.4999563F)), kLarge, kLarge));
  // Here the float lane's kernels part from its row by 16 in one sample of 196608: sums of terms near 2^28 keep no
  // more than that.
  bothLanes(Resized(Pair(W416, W416, "from kr 0.5 kb 0.4999564", weights(true, 0.5F, 0.4999564F)), kLarge, kLarge));
  for (const float kb : {0.4888F, 0.4889F}) {
    bothLanes(Pair(YV24, YV24, "from kr 0.5 kb " + NameOf(kb), weights(true, 0.5F, kb)));
  }

  // White luminances at the ends of the finite floats.
  const auto luminance = [](float candelas) {
    return [candelas](Call& c) { c.options.whiteLuminanceMode = 2, c.options.whiteLuminance = candelas; };
  };
  for (const auto& [from, to] : {std::pair(BGRA, XYZ8), std::pair(XYZ8, BGRA), std::pair(W416, PXY16)}) {
    rows.push_back(Pair(from, to, "white largest float", luminance(std::numeric_limits<float>::max())));
    rows.push_back(Pair(from, to, "white least float", luminance(std::numeric_limits<float>::denorm_min())));
  }
}

// A route parts where the guide's table says that kernels and scalar rows may differ: the float lane between RGB and
// YUV, which custom weights or primaries may choose by themselves, the X'Y'Z' curves, and reading or writing floats.
// There each level has digests of its own.
bool LevelsMayPart(const Row& row) {
  const ModelFormat &from = ModelOf(row.from), &to = ModelOf(row.to);
  Call call{};
  row.change(call);
  const auto custom = [](const FrameDescriptor& frame) {
    return frame.matrix == KRV_MATRIX_CUSTOM || frame.primaries == KRV_PRIMARIES_CUSTOM;
  };
  const bool floatLane = (call.options.flags & KRV_preferFloat) != 0 || custom(call.source) || custom(call.destination);
  // A matrix between RGB and YUV, or the colour matrix between two frames of one of them.
  const bool matrix = from.space != Space::Xyz && to.space != Space::Xyz;
  const bool curves = (from.space == Space::Xyz) != (to.space == Space::Xyz);
  const bool floats = from.isFloat || row.to == B32F;
  return (matrix && floatLane) || curves || floats;
}

std::vector<Row> AllRows() {
  std::vector<Row> rows;
  AddRepacking(rows);
  AddMatrices(rows);
  AddXyz(rows);
  AddRangesAndDepths(rows);
  AddEditing(rows);
  AddFilters(rows);
  AddGeometry(rows);
  AddColourimetry(rows);
  AddLaneEdges(rows);
  return rows;
}

struct Level {
  const char* name;
  uint16_t flags;
};

// The levels that this processor has. The scalar rows alone, then SSE2, then AVX2.
std::vector<Level> Levels() {
  std::vector<Level> levels = {{"scalar", KRV_noSse2Kernels | KRV_noAvx2Kernels}, {"sse2", KRV_noAvx2Kernels}};
  if (__builtin_cpu_supports("avx2")) levels.push_back({"avx2", 0});
  return levels;
}

Frame SourceOf(const Row& row) {
  Frame source(row.from, row.sourceSize.width + row.extraLeft + row.extraRight, row.sourceSize.height);
  if (row.colour.empty()) {
    PaintDigestPicture(source, 1);
  } else {
    source.Paint([&](int component, uint32_t /*x*/, uint32_t /*y*/) { return row.colour[component]; });
  }
  return source;
}

// What one level made of a row, and the plan that it ran.
struct Outcome {
  Digest digest;
  std::string plan;
};

// Each call gets a destination of zeros, which a refused call leaves as it is.
Outcome RunRow(const Row& row, const Frame& source, const Level& level, const Context& context) {
  const Frame destination(row.to, row.destinationSize.width, row.destinationSize.height);
  Call call{source.descriptor, destination.descriptor, Context::SingleThreaded(), {}};
  if (const uint32_t extra = row.extraLeft + row.extraRight; extra != 0) {
    call.source.width -= extra;
    call.source.extraLeft = row.extraLeft, call.source.extraRight = row.extraRight;
    for (int p = 0; p < source.Model().PlaneCount(); ++p) {
      call.source.plane[p] = source.Row(p, 0).data() + source.Model().RowBytes(p, row.extraLeft);
    }
  }
  row.change(call);
  call.options.flags |= level.flags;
  const Call given = call;
  const int32_t status = KRV_Transform(context.get(), &call.destination, &call.source, &call.options);
  EXPECT_TRUE(destination.CanariesIntact() && source.CanariesIntact()) << row.name;
  return {DigestOf(status, destination), PlanOfLastCall(context, given.destination, given.source, given.options)};
}

// The status, or the first plane whose digest differs.
std::string WhatDiffers(const std::string& found, const std::string& stored) {
  std::istringstream a(found), b(stored);
  std::string x, y;
  for (int field = 0; a >> x && b >> y; ++field) {
    if (x != y) return field == 0 ? "status" : "plane " + std::to_string(field - 1);
  }
  return "number of planes";
}

TEST(Digests, OfEveryRouteAndOptionStayAsStored) {
  const std::vector<Row> rows = AllRows();
  const std::vector<Level> levels = Levels();
  const char* const rewrite = std::getenv("KRV_WRITE_DIGESTS");
  if (rewrite != nullptr) {
    ASSERT_EQ(levels.size(), 3U) << "digests are written on a processor with every level";
  }
  const DigestFile stored = ReadDigestFile(KRV_DIGEST_FILE);
  DigestFile found;
  const Context context;
  std::set<std::string> names;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(names.insert(row.name).second) << "two rows of one name";
    const Frame source = SourceOf(row);
    std::vector<Digest> digests;
    std::string plan;
    for (const Level& level : levels) {
      const Outcome outcome = RunRow(row, source, level, context);
      digests.push_back(outcome.digest);
      if (digests.size() == 1) plan = outcome.plan;
      EXPECT_EQ(outcome.plan, plan) << "the levels run different plans";
    }
    found[row.name][kPlanLine] = plan;
    const bool same = std::all_of(digests.begin(), digests.end(), [&](const Digest& d) { return d == digests[0]; });
    if (!LevelsMayPart(row)) {
      EXPECT_TRUE(same) << "the levels give different results";
    }
    if (same) {
      found[row.name]["all"] = digests[0].Text();
    } else {
      for (size_t l = 0; l < levels.size(); ++l) found[row.name][levels[l].name] = digests[l].Text();
    }
    if (rewrite != nullptr) continue;
    const auto kept = stored.find(row.name);
    if (kept == stored.end()) {
      ADD_FAILURE() << "no stored digest: run scripts/digests";
      continue;
    }
    const auto keptPlan = kept->second.find(kPlanLine);
    if (const std::string expected = keptPlan == kept->second.end() ? "none" : keptPlan->second; plan != expected) {
      ADD_FAILURE() << row.name << ": the plan differs\n  ran:    " << plan << "\n  stored: " << expected;
    }
    for (size_t l = 0; l < levels.size(); ++l) {
      const auto level = kept->second.find(kept->second.contains("all") ? "all" : levels[l].name);
      const std::string expected = level == kept->second.end() ? "none" : level->second;
      const std::string text = digests[l].Text();
      if (text == expected) continue;
      ADD_FAILURE() << row.name << ", " << levels[l].name << " level: " << WhatDiffers(text, expected)
                    << " differs: " << text << " where " << expected << " is stored";
    }
  }
  if (rewrite != nullptr) {
    WriteDigestFile(rewrite, found);
    return;
  }
  for (const auto& [name, kept] : stored) EXPECT_TRUE(found.contains(name)) << name << " is stored but has no row";
}

}  // namespace
}  // namespace krv::test
