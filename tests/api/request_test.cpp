// What a call refuses, and what it writes back into the host's records.
#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <numeric>
#include <utility>

#include "support/frames.h"

namespace krv::test {
namespace {

struct Call {
  FrameDescriptor source, destination;
  TransformOptions options;
  OverlayBitmap overlay;

  int32_t On(const Context& context) { return KRV_Transform(context.get(), &destination, &source, &options); }
  OverlayBitmap& Overlay() { return *(options.overlays = &overlay); }
};

const uint8_t kBitmap[16] = {};

Call CallFor(const Frame& destination, const Frame& source) {
  return {source.descriptor, destination.descriptor, Context::SingleThreaded(), {nullptr, 0, 0, kBitmap, 0, 0, 4, 4}};
}

// Gives `left` and `right` of the frame's columns to the extra columns, the first plane moving `leftBytes` on.
void ExtraColumns(FrameDescriptor& frame, uint32_t left, uint32_t right, ptrdiff_t leftBytes) {
  frame.width -= left + right;
  frame.extraLeft = left;
  frame.extraRight = right;
  frame.plane[0] = static_cast<uint8_t*>(frame.plane[0]) + leftBytes;
}

void CollinearPrimaries(FrameDescriptor& frame) {
  frame.primaries = KRV_PRIMARIES_CUSTOM;
  const float chromaticities[] = {0.1F, 0.1F, 0.2F, 0.2F, 0.3F, 0.3F, 0.31F, 0.33F};
  std::copy_n(chromaticities, 8, frame.customPrimaries);
}

TEST(Request, BadOnesGetTheirStatusAndSpoilNothing) {
  struct Case {
    const char* what;
    KRVFormat source, destination;
    int32_t status;
    std::function<void(Call&)> change;
  };
  const Case cases[] = {
      {"unassigned id", YV12, BGRA, 2, [](Call& c) { c.source.format = 52; }},
      {"odd width", YV12, BGRA, 2, [](Call& c) { c.source.width -= 1; }},
      {"odd height", BGRA, NV12, 2, [](Call& c) { c.destination.height -= 1; }},
      {"too tall", BGRA, BGRA, 2, [](Call& c) { c.source.height = c.destination.height = (1U << 30) + 1; }},
      {"missing plane", NV12, BGRA, 2, [](Call& c) { c.source.plane[1] = nullptr; }},
      {"short packed row", BGRA, YV12, 2, [](Call& c) { c.source.stride[0] -= 1; }},
      {"short chroma row", BGRA, W010, 2, [](Call& c) { c.destination.stride[2] = 1 - c.destination.stride[2]; }},
      {"short last group", v210, BGRA, 2, [](Call& c) { c.source.width = 92, c.source.stride[0] -= 1; }},
      {"stride without a negative", BGRA, BGRA, 2,
       [](Call& c) { c.destination.stride[0] = INT32_MIN, c.options.flip = 1; }},
      {"progressive to interlaced", YV12, YV12, 2, [](Call& c) { c.destination.flags &= ~KRV_progressive; }},
      {"interlaced to progressive", YV12, YV12, 0, [](Call& c) { c.source.flags &= ~KRV_progressive; }},
      {"siting too far", YV12, YV12, 2, [](Call& c) { c.destination.lumaSiting[3] = 0.51F; }},
      {"siting NaN", YV12, YV12, 2, [](Call& c) { c.source.chromaSiting[0] = NAN; }},
      {"kr NaN", YV12, BGRA, 2, [](Call& c) { c.source.matrix = KRV_MATRIX_CUSTOM, c.source.kr = NAN; }},
      {"unused kr NaN", YV12, BGRA, 0, [](Call& c) { c.source.kr = NAN; }},
      {"no green", YV12, BGRA, 2,
       [](Call& c) { c.source.matrix = KRV_MATRIX_CUSTOM, c.source.kr = c.source.kb = 0.5F; }},
      {"collinear primaries", BGRA, BGRA, 2, [](Call& c) { CollinearPrimaries(c.destination); }},
      {"collinear primaries to YUV", BGRA, YV24, 2, [](Call& c) { CollinearPrimaries(c.destination); }},
      {"luminance mode 1", YV12, BGRA, 2, [](Call& c) { c.options.whiteLuminanceMode = 1; }},
      {"negative luminance", BGRA, XYZ8, 2,
       [](Call& c) { c.options.whiteLuminanceMode = 2, c.options.whiteLuminance = -1; }},
      {"unused luminance", BGRA, XYZ8, 0, [](Call& c) { c.options.whiteLuminance = NAN; }},
      {"downscale level", YV12, BGRA, 2, [](Call& c) { c.options.downscaleLevel = 11; }},
      {"extra columns beyond the stride", BGRA, BGRA, 2, [](Call& c) { c.source.extraRight = 1; }},
      {"extra columns split a pair", UYVY, BGRA, 2, [](Call& c) { c.source.width -= 2, c.source.extraRight = 1; }},
      {"extra columns wrap", BGRA, BGRA, 2, [](Call& c) { c.source.extraLeft = c.source.extraRight = 1U << 31; }},
      {"extra columns split 4:2:0 chroma", YV12, BGRA, 2, [](Call& c) { ExtraColumns(c.source, 3, 1, 3); }},
      {"extra columns split 4:1:1 chroma", Fmt411P, BGRA, 2, [](Call& c) { ExtraColumns(c.source, 2, 2, 2); }},
      {"extra columns split a v210 group", v210, BGRA, 2, [](Call& c) { ExtraColumns(c.source, 4, 2, 10); }},
      {"extra columns split a Y41P group", Y41P, BGRA, 2, [](Call& c) { ExtraColumns(c.source, 4, 4, 6); }},
      {"extra columns of a v210 group", v210, BGRA, 0, [](Call& c) { ExtraColumns(c.source, 6, 0, 16); }},
      {"extra columns of a Y41P group", Y41P, BGRA, 0, [](Call& c) { ExtraColumns(c.source, 8, 0, 12); }},
      {"extra columns of grey", GRAY, BGRA, 0, [](Call& c) { ExtraColumns(c.source, 1, 1, 1); }},
      {"border leaves nothing", BGRA, BGRA, 2, [](Call& c) { c.options.borderLeft = c.options.borderRight = 48; }},
      {"border wraps", BGRA, BGRA, 2, [](Call& c) { c.options.borderTop = c.options.borderBottom = 1U << 31; }},
      {"border splits chroma", BGRA, YV12, 2, [](Call& c) { c.options.borderBottom = 1; }},
      {"border splits a v210 block", BGRA, v210, 2, [](Call& c) { c.options.borderLeft = 24; }},
      {"border splits a Y41P group", BGRA, Y41P, 2, [](Call& c) { c.options.borderRight = 4; }},
      {"overlay mode", YV12, YV12, 2, [](Call& c) { c.Overlay().mode = 2; }},
      {"overlay without pixels", YV12, YV12, 2, [](Call& c) { c.Overlay().pixels = nullptr; }},
      {"overlay too wide", YV12, YV12, 2, [](Call& c) { c.Overlay().width = 97; }},
      {"overlay too tall", YV12, YV12, 2, [](Call& c) { c.Overlay().height = 9; }},
      {"overlay on planar RGB", R24P, YV12, 3, [](Call& c) { c.Overlay(); }},
      {"brightness on X'Y'Z'", PXY8, YV12, 3, [](Call& c) { c.options.brightness = 1; }},
  };
  const Context context;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frame source(c.source, 96, 8), destination(c.destination, 96, 8);
    ASSERT_EQ(context.Transform(destination, source.PaintNoise(1)), KRV_OK);
    const std::vector<uint8_t> expected = destination.Bytes();

    Call call = CallFor(destination, source);
    c.change(call);
    const FrameDescriptor asked = call.source;
    EXPECT_EQ(call.On(context), c.status);
    if (c.status == KRV_INVALID_ARGUMENT) {  // nor is the source widened
      EXPECT_EQ(call.source.width, asked.width);
      EXPECT_THAT(call.source.plane, testing::ElementsAreArray(asked.plane));
    }
    ASSERT_EQ(context.Transform(destination.FillWithNoise(2), source), KRV_OK);
    EXPECT_EQ(destination.Bytes(), expected);
  }
}

TEST(Request, NullPointersAreRefused) {
  const Frame frame(BGRA, 4, 4);
  Call call = CallFor(frame, frame);
  const Context context;
  EXPECT_EQ(KRV_Transform(nullptr, &call.destination, &call.source, &call.options), KRV_INVALID_ARGUMENT);
  EXPECT_EQ(KRV_Transform(context.get(), nullptr, &call.source, &call.options), KRV_INVALID_ARGUMENT);
  EXPECT_EQ(KRV_Transform(context.get(), &call.destination, nullptr, &call.options), KRV_INVALID_ARGUMENT);
  EXPECT_EQ(KRV_Transform(context.get(), &call.destination, &call.source, nullptr), KRV_INVALID_ARGUMENT);
  KRV_Destroy(nullptr);
}

TEST(Request, WritesBackWhatItResolved) {
  const Frame source(YV12, 112, 8), destination(BGRA, 112, 8);
  Call call = CallFor(destination, source);
  call.source.width = 100;
  call.source.extraLeft = 8;
  call.source.extraRight = 4;
  for (int p = 0; p < 3; ++p) call.source.plane[p] = source.Row(p, 0).data() + (p == 0 ? 8 : 4);
  call.destination.matrix = KRV_MATRIX_BT2020;
  call.destination.transfer = 6;
  call.options.flags = 1 << 5;
  call.options.flip = 1;
  call.Overlay().x = -5;
  call.Overlay().y = 1000;
  ASSERT_EQ(call.On(Context()), KRV_OK);

  EXPECT_EQ(call.source.width, 112U);
  EXPECT_THAT(call.source.plane, testing::ElementsAreArray(source.descriptor.plane));
  EXPECT_EQ(call.source.customPrimaries[0], 0.64F);
  EXPECT_EQ(call.destination.kr, 0.2627F);
  EXPECT_EQ(call.destination.transfer, 0U);
  EXPECT_EQ(call.destination.stride[0], destination.descriptor.stride[0]);
  EXPECT_EQ(std::pair(call.overlay.x, call.overlay.y), std::pair(0, 4));
  const int lacking = (__builtin_cpu_supports("sse4.1") ? 0 : KRV_noSse41Kernels) |
                      (__builtin_cpu_supports("avx2") ? 0 : KRV_noAvx2Kernels);
  EXPECT_EQ(call.options.flags, 1 << 5 | KRV_reservedOptionFlag | lacking);
}

// A bitmap that reaches past an edge is moved, not clipped: all of it is drawn, at the place written back.
TEST(Request, MovesEachOverlayInsideThePictureAndDrawsItThere) {
  struct Case {
    const char* what;
    int32_t x, y;
    uint32_t width, height;
    int32_t placedX, placedY;
  };
  // The picture is 24 by 10 and no bitmap is square, so that a bound taken from the wrong side shows.
  const Case cases[] = {
      {"inside", 5, 2, 7, 3, 5, 2},
      {"past the left edge", -3, 2, 7, 3, 0, 2},
      {"past the top edge", 5, -1, 7, 3, 5, 0},
      {"at the right edge", 17, 2, 7, 3, 17, 2},
      {"past the right edge", 20, 2, 7, 3, 17, 2},
      {"at the bottom edge", 5, 7, 7, 3, 5, 7},
      {"past the bottom edge", 5, 9, 7, 3, 5, 7},
      {"past the top right corner", 30, -4, 7, 3, 17, 0},
      {"past the bottom left corner", -1, 12, 3, 7, 0, 3},
      {"as wide as the picture", 3, 4, 24, 3, 0, 4},
      {"as tall as the picture", 5, 1, 7, 10, 5, 0},
  };
  Frame source(YV24, 24, 10), destination(YV24, 24, 10), expected(YV24, 24, 10);
  source.PaintNoise(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> pixels(c.width * c.height);
    std::iota(pixels.begin(), pixels.end(), uint8_t{1});  // no 0, which would leave its sample as it was
    Call call = CallFor(destination.FillWithNoise(2), source);
    call.Overlay() = {nullptr, KRV_OVERLAY_COPY, 0, pixels.data(), c.x, c.y, c.width, c.height};
    ASSERT_EQ(call.On(Context()), KRV_OK);
    EXPECT_EQ(std::pair(call.overlay.x, call.overlay.y), std::pair(c.placedX, c.placedY));

    expected.Paint([&](int component, uint32_t x, uint32_t y) {
      const int32_t column = static_cast<int32_t>(x) - c.placedX, line = static_cast<int32_t>(y) - c.placedY;
      const bool under = column >= 0 && std::cmp_less(column, c.width) && line >= 0 && std::cmp_less(line, c.height);
      if (!under) return source.Sample(component, x, y);
      return component == 0 ? pixels[line * c.width + column] : 128.0;  // the chroma beneath is made neutral
    });
    EXPECT_EQ(destination.Bytes(), expected.Bytes());
    EXPECT_TRUE(destination.CanariesIntact());
  }
}

TEST(Request, IsNotMistakenForTheCutOrFlippedOneBeforeIt) {
  Frame source(GRAY, 16, 12), destination(GRAY, 16, 12), expected(GRAY, 16, 12);
  source.PaintNoise(1);
  for (const bool flip : {false, true}) {
    Call first = CallFor(destination, source);
    (flip ? first.options.flip : first.options.borderTop) = 2;
    // Describes the frame as the first call leaves it in the cache.
    Call second = first;
    second.destination.height = flip ? 12 : 10;
    second.destination.plane[0] = destination.Row(0, flip ? 11 : 2).data();
    second.destination.stride[0] *= flip ? -1 : 1;

    const Context context;
    ASSERT_EQ(first.On(context), KRV_OK);
    destination.FillWithNoise(2);
    ASSERT_EQ(second.On(context), KRV_OK);
    const std::vector<uint8_t> afterFirst = destination.Bytes();
    destination.FillWithNoise(2);
    ASSERT_EQ(second.On(Context()), KRV_OK);
    EXPECT_EQ(afterFirst, destination.Bytes());
  }
}

}  // namespace
}  // namespace krv::test
