/*
 * Keeps the format descriptions in a table computed at compile time and indexed by format id, and
 * answers questions about layout from them. The builder functions start from a planar description
 * and alter it for pairs and packed planes. DescribeFormat copies an entry and sets its levels;
 * SetPictureSize must follow before the sample and row counts mean anything. The size functions
 * work in integers on byte groups and subsampling, and the comparisons go by component.
 */
#include "format/format_description.h"

#include <algorithm>

#include "base/arithmetic.h"

namespace krv {
namespace {

using Pattern = PerPlane<Subsampling>;

constexpr Pattern kYvu9{{{1, 1}, {4, 4}, {4, 4}}};
constexpr int kAlphaComponent = 3;

// Headroom is counted in 8-bit codes below the maximum: luma white is 255 - 20 = 235 and chroma
// white 255 - 15 = 240. At 10 bits black is 64 and luma white is 1023 - (80 | 3) = 940.
constexpr int32_t kLimitedBlack = 16;
constexpr int32_t kLumaHeadroom = 20;
constexpr int32_t kChromaHeadroom = 15;

constexpr PerPlane<Component> PlanarCodes(Family family) {
  using enum Component;
  if (family == Family::Yuv) return {Y, V, U, None};
  if (family == Family::Rgb) return {R, G, B, None};
  return {X, Y, Z, None};
}

constexpr uint8_t SampleBytes(int depth) { return IsDeep(depth) ? 2 : 1; }

// Black stays 0 and white is the largest code, so a fresh description is full range. The fourth
// entry keeps 0 bits, which marks alpha as absent.
constexpr FormatDescription Planar(Family family, const Pattern& pattern, int depth) {
  FormatDescription d{.family = family, .componentCode = PlanarCodes(family), .planeCount = 3, .subsampling = pattern};
  for (int p = 0; p < kColourComponents; ++p) {
    d.bits[p] = static_cast<uint8_t>(depth);
    d.groupBytes[p] = {SampleBytes(depth), 1};
    d.white[p] = MaxCode(depth);
  }
  return d;
}

constexpr FormatDescription SemiPlanar(const Pattern& pattern, int depth, Component pair = Component::PairUv) {
  // Starting from three planes keeps subsampling, bits and levels for Y, V and U separately,
  // though only two planes remain. The group of plane 1 doubles to hold both samples, 4 bytes at
  // 16 bits.
  FormatDescription d = Planar(Family::Yuv, pattern, depth);
  d.packed = true;
  d.planeCount = 2;
  d.componentCode = {Component::Y, pair, Component::None, Component::None};
  d.componentMask[1] = MaskOf(Component::U) | MaskOf(Component::V);
  d.groupBytes[1].bytes *= 2;
  d.groupBytes[2] = {};
  return d;
}

constexpr FormatDescription Packed(Family family, const Pattern& pattern, int depth, uint8_t groupPixels,
                                   GroupBytes groupBytes) {
  FormatDescription d = Planar(family, pattern, depth);
  // The mask is gathered first, while the codes still name the three components; the assignment
  // below replaces them with Packed.
  for (int c = 0; c < kColourComponents; ++c) d.componentMask[0] |= MaskOf(d.componentCode[c]);
  d.packed = true;
  d.planeCount = 1;
  d.componentCode = {Component::Packed, Component::None, Component::None, Component::None};
  d.groupPixels = groupPixels;
  d.groupBytes = {groupBytes, {}, {}, {}};
  return d;
}

constexpr FormatDescription Packed444(Family family, int depth, uint8_t pixelBytes, uint8_t alphaBits = 0) {
  FormatDescription d = Packed(family, k444, depth, 1, {pixelBytes, 1});
  if (alphaBits != 0) {
    d.componentMask[0] |= MaskOf(Component::Alpha);
    d.subsampling[kAlphaComponent] = {1, 1};
    d.bits[kAlphaComponent] = alphaBits;
    d.white[kAlphaComponent] = MaxCode(alphaBits);
  }
  return d;
}

constexpr auto kDescriptions = [] {
  using enum Family;
  std::array<FormatDescription, kFormatIdCount> table{};
  table.fill({});  // GCC 12 would emit zeros, and not the defaults, for an entry that is never assigned
  const auto describe = [&](std::initializer_list<Format> formats, FormatDescription description) {
    for (const Format format : formats) {
      description.format = format;
      table[format] = description;
    }
  };

  for (int depth = kMinDepth; depth <= kMaxDepth; ++depth) {
    describe({kPlanarYuv444[depth]}, Planar(Yuv, k444, depth));
    describe({kPlanarYuv422[depth]}, Planar(Yuv, k422, depth));
    describe({kPlanarYuv420[depth]}, Planar(Yuv, k420, depth));
    describe({kPlanarRgb[depth]}, Planar(Rgb, k444, depth));
    describe({kPlanarXyz[depth]}, Planar(Xyz, k444, depth));
    describe({kGrey[depth]}, Packed(Yuv, k422, depth, 1, {SampleBytes(depth), 1}));  // 4:2:2 without its chroma
  }
  describe({Fmt411P}, Planar(Yuv, k411, 8));
  describe({Fmt410P}, Planar(Yuv, k410, 8));
  describe({Fmt211P}, Planar(Yuv, k211, 8));
  describe({YVU9}, Planar(Yuv, kYvu9, 8));

  describe({NV24}, SemiPlanar(k444, 8));
  describe({NV12}, SemiPlanar(k420, 8));
  describe({NV21}, SemiPlanar(k420, 8, Component::PairVu));
  describe({Fmt010P}, SemiPlanar(k420, 10));
  describe({Fmt210P}, SemiPlanar(k422, 10));
  // P010 keeps its 10 bits at the top of 16-bit words, so it can be described as 16-bit samples,
  // the same as P016. P210 is treated likewise.
  describe({P010, P016}, SemiPlanar(k420, 16));
  describe({P210, P216}, SemiPlanar(k422, 16));

  describe({UYVY, YUY2, YVYU, VYUY}, Packed(Yuv, k422, 8, 2, {2, 1}));
  describe({Y210}, Packed(Yuv, k422, 10, 2, {4, 1}));
  describe({Y216, v216}, Packed(Yuv, k422, 16, 2, {4, 1}));
  describe({v210}, Packed(Yuv, k422, 10, 6, {16, 6}));
  describe({Y41P}, Packed(Yuv, k411, 8, 8, {3, 2}));
  describe({CLJR}, Packed(Yuv, k411, 8, 4, {1, 1}));
  describe({Y211}, Packed(Yuv, k211, 8, 4, {2, 1}));

  describe({VUYA, AYUV}, Packed444(Yuv, 8, 4, 8));
  describe({Y410}, Packed444(Yuv, 10, 4, 2));
  describe({Y416}, Packed444(Yuv, 16, 8, 16));
  describe({Y32F}, Packed444(Yuv, 16, 16, 16));
  describe({BGRA, ARGB, RGBA}, Packed444(Rgb, 8, 4, 8));
  describe({AR10, AB10, DPX10}, Packed444(Rgb, 10, 4, 10));
  describe({Format71, b64a}, Packed444(Rgb, 16, 8, 16));
  describe({B32F}, Packed444(Rgb, 8, 16, 8));
  describe({R555, R565}, Packed444(Rgb, 8, 2));
  describe({RGB3, BGR3}, Packed444(Rgb, 8, 3));
  describe({BGR4}, Packed444(Rgb, 8, 4));
  describe({XYZ8}, Packed444(Xyz, 8, 3));
  describe({XYZ12}, Packed444(Xyz, 12, 6));

  // The mask stands for blocks of 128 bytes: a row of 1280 pixels fills 3424 bytes, which such
  // blocks round up to 3456.
  table[v210].rowAlignment[0] = 127;
  table[Y32F].isFloat = true;
  for (const Format grey : kGrey.formats) table[grey].groupBytes.back() = {0, 0};  // counts no pixels either
  return table;
}();

// One id of the hundred has no planes. Dropping a format from the lists above, or naming one twice
// in place of another, changes the count and stops the build.
static_assert(std::count_if(kDescriptions.begin(), kDescriptions.end(),
                            [](const FormatDescription& d) { return d.planeCount != 0; }) == 99);

// The fourth entry is left out, so a packed 4:4:4 format with alpha matches k444 even though its
// alpha factors are set.
bool HasPattern(const FormatDescription& image, const Pattern& pattern) {
  return std::equal(pattern.begin(), pattern.begin() + kColourComponents, image.subsampling.begin());
}

template <class Predicate>
bool AnySharedComponent(const FormatDescription& a, const FormatDescription& b, Predicate holds) {
  // Zero bits mean that a side lacks the component, so alpha counts only when both sides have it.
  for (int c = 0; c < kMaxPlanes; ++c) {
    if (a.bits[c] != 0 && b.bits[c] != 0 && holds(c)) return true;
  }
  return false;
}

}  // namespace

Status DescribeFormat(FormatDescription& description, uint32_t format, FormatRole role, bool fullRange) {
  description.format = format;  // also for an id that names no format
  // The range test guards the table index and must come first. The copy below replaces the whole
  // description, so plane sizes set earlier are lost.
  if (format >= kFormatIdCount || kDescriptions[format].planeCount == 0) return Status::InvalidArgument;
  description = kDescriptions[format];
  ResetLevels(description, fullRange || role == FormatRole::None);
  return Status::Ok;
}

const FormatDescription& DescriptionOf(Format format) { return kDescriptions[format]; }

void ResetLevels(FormatDescription& image, bool fullRange, int plane) {
  const int32_t bits = image.bits[plane];
  const int32_t headroom = HasChromaLevels(image, plane) ? kChromaHeadroom : kLumaHeadroom;
  image.black[plane] = fullRange ? 0 : ScaleLevel(kLimitedBlack, bits);
  image.white[plane] = fullRange ? MaxCode(bits) : LimitedWhite(headroom, bits);
}

void ResetLevels(FormatDescription& image, bool fullRange) {
  for (int c = 0; c < kColourComponents; ++c) ResetLevels(image, fullRange, c);
}

void SetPictureSize(FormatDescription& image, const FrameDescriptor& frame) {
  image.planeWidth.fill(static_cast<int32_t>(frame.width));
  image.planeHeight.fill(static_cast<int32_t>(frame.height));
}

int32_t PlaneSamples(const FormatDescription& image, int plane) {
  return image.planeWidth[plane] / image.subsampling[plane].horizontal;
}

int32_t PlaneRows(const FormatDescription& image, int plane) {
  return image.planeHeight[plane] / image.subsampling[plane].vertical;
}

ptrdiff_t ColumnOffset(const FormatDescription& image, int plane, int64_t column) {
  const GroupBytes group = image.groupBytes[plane];
  // Multiplying first leaves a single rounding, and the result is exact for columns on a group
  // boundary. In the pair plane of NV12, column 100 lies at byte 100 * 2 / (1 * 2) = 100.
  return column * group.bytes / (group.pixels * image.subsampling[plane].horizontal);
}

ptrdiff_t RowBytes(const FormatDescription& image, int plane, int64_t width) {
  // For v210, 1280 pixels round up to 1284, which take 1284 * 16 / 6 = 3424 bytes, and RowGroups
  // makes 214 groups of them. Planar and semi-planar formats have `groupPixels` 0 and skip the
  // rounding.
  return ColumnOffset(image, plane, image.groupPixels != 0 ? RoundUp<int64_t>(width, image.groupPixels) : width);
}

int32_t RowGroups(const FormatDescription& image, int plane, int64_t width) {
  return static_cast<int32_t>(RowBytes(image, plane, width) / image.groupBytes[plane].bytes);
}

bool Is444(const FormatDescription& image) { return HasPattern(image, k444); }
bool Is422(const FormatDescription& image) { return HasPattern(image, k422); }
bool Is420(const FormatDescription& image) { return HasPattern(image, k420); }
bool Is411(const FormatDescription& image) { return HasPattern(image, k411); }
bool Is410(const FormatDescription& image) { return HasPattern(image, k410); }
bool Is211(const FormatDescription& image) { return HasPattern(image, k211); }

bool IsSquareSubsampling(const FormatDescription& image) {
  // Absent components have both factors 0 and so pass the test.
  return std::all_of(image.subsampling.begin(), image.subsampling.end(),
                     [](Subsampling s) { return s.vertical == s.horizontal; });
}

int32_t InterlacedChromaRows(const FormatDescription& image) {
  int32_t rows = 1;
  for (int c = 0; c < kColourComponents; ++c) {
    const int32_t factor = image.subsampling[c].vertical;
    // A vertical factor of 2, as in 4:2:0, gives 4 rows and a factor of 4 gives 8, while 4:2:2
    // leaves 1.
    if (factor > 1) rows = std::max(rows, 2 * factor);
  }
  return rows;
}

bool SubsamplingDiffers(const FormatDescription& a, const FormatDescription& b) {
  return AnySharedComponent(a, b, [&](int c) { return a.subsampling[c] != b.subsampling[c]; });
}

bool LevelsDiffer(const FormatDescription& a, const FormatDescription& b) {
  return AnySharedComponent(a, b, [&](int c) {
    // White is compared by whether it is the largest code, so full-range 255 at 8 bits and 1023 at
    // 10 bits agree.
    return (a.white[c] == MaxCode(a.bits[c])) != (b.white[c] == MaxCode(b.bits[c])) || a.black[c] != b.black[c];
  });
}

bool LevelsOrDepthDiffer(const FormatDescription& a, const FormatDescription& b) {
  if (LevelsDiffer(a, b)) return true;
  // The bits of a float side only name the depth its samples stand for, so they are not compared.
  // Among integer formats, components below 8 bits are skipped: the 2-bit alpha of Y410 does not
  // count as different from an 8-bit alpha.
  if (a.isFloat || b.isFloat) return false;
  return AnySharedComponent(
      a, b, [&](int c) { return a.bits[c] >= kMinDepth && b.bits[c] >= kMinDepth && a.bits[c] != b.bits[c]; });
}

}  // namespace krv
