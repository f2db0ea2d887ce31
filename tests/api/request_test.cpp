// What a call refuses, what it writes back into the host's records, and when it may reuse the call before.
#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <functional>
#include <numeric>
#include <string>
#include <utility>

#include "support/address_space.h"
#include "support/frames.h"
#include "support/host.h"

namespace krv::test {
namespace {

struct Call {
  FrameDescriptor source, destination;
  TransformOptions options;
  OverlayBitmap overlay;
  std::string shortfall{};  // of address space that the call needs and could not have

  int32_t On(const Context& context) { return KRV_Transform(context.get(), &destination, &source, &options); }
  OverlayBitmap& Overlay() { return *(options.overlays = &overlay); }
};

const uint8_t kBitmap[16] = {};

Call CallFor(const Frame& destination, const Frame& source) {
  return {source.descriptor, destination.descriptor, Context::SingleThreaded(), {nullptr, 0, 0, kBitmap, 0, 0, 4, 4}};
}

void Move(FrameDescriptor& frame, int plane, ptrdiff_t bytes) {
  frame.plane[plane] = static_cast<uint8_t*>(frame.plane[plane]) + bytes;
}

// Gives `left` and `right` of the frame's columns to the extra columns, the first plane moving `leftBytes` on.
void ExtraColumns(FrameDescriptor& frame, uint32_t left, uint32_t right, ptrdiff_t leftBytes) {
  frame.width -= left + right;
  frame.extraLeft = left;
  frame.extraRight = right;
  Move(frame, 0, leftBytes);
}

void SetPrimaries(FrameDescriptor& frame, const std::array<float, 8>& chromaticities) {
  frame.primaries = KRV_PRIMARIES_CUSTOM;
  std::copy(chromaticities.begin(), chromaticities.end(), frame.customPrimaries);
}

// Red, green and blue at the corners of the chromaticities' range, and white amid them.
constexpr std::array<float, 8> kCorners = {1, 0, 0, 1, 0, 0, 1 / 3.0F, 1 / 3.0F};

void CollinearPrimaries(FrameDescriptor& frame) {
  SetPrimaries(frame, {0.1F, 0.1F, 0.2F, 0.2F, 0.3F, 0.3F, 0.31F, 0.33F});
}

// Two primaries at the ends of a side that passes through the source's white, which then has none of the third, so the
// third's row of the gamut matrix sums to 0 and cannot be scaled to 1. Each x + y is below 1: only the check that the
// matrix is finite refuses them. `offSide` is the third: 0 red, 1 green, 2 blue.
void SideThroughOtherWhite(Call& c, int offSide) {
  std::array<std::array<float, 2>, 3> primaries{
      {{0.106445312F, 0.596679688F}, {0.216796875F, 0.322265625F}, {0.366645515F, 0.33278808F}}};
  std::swap(primaries[0], primaries[offSide]);
  SetPrimaries(c.destination, {primaries[0][0], primaries[0][1], primaries[1][0], primaries[1][1], primaries[2][0],
                               primaries[2][1], 0.03125F, 0.5078125F});
}

void SetWeights(FrameDescriptor& frame, float kr, float kb) {
  frame.matrix = KRV_MATRIX_CUSTOM;
  frame.kr = kr;
  frame.kb = kb;
}

void CustomSiting(Call& c) { c.options.flags |= KRV_customSiting; }

void SetSitings(FrameDescriptor& frame, const std::array<float, 4>& sitings) {
  std::copy(sitings.begin(), sitings.end(), frame.lumaSiting);
  std::copy(sitings.begin(), sitings.end(), frame.chromaSiting);
}

// Where a space could not be mapped, the call says so, to be left out.
uint8_t* Take(const AddressSpace& space, Call& c) {
  if (space.base() == nullptr) c.shortfall = space.Shortfall();
  return space.base();
}

// Pages that may not even be read, for requests that must be refused before a row of theirs is touched.
uint8_t* Unreadable(Call& c) {
  static const AddressSpace space(PROT_NONE);
  return Take(space, c);
}

uint8_t* Writable(Call& c) {
  static const AddressSpace space(PROT_READ | PROT_WRITE);
  return Take(space, c);
}

// Brightness on a planar X'Y'Z' or RGB source is refused with status 3 only after the request has passed its checks,
// so a source of any size can be given unreadable planes: status 3 says that its size and strides were taken.
void UnreadablePlanar(Call& c, uint32_t width, uint32_t height, int32_t stride) {
  c.options.brightness = 1;
  c.source.width = width;
  c.source.height = height;
  for (int p = 0; p < 3; ++p) c.source.plane[p] = Unreadable(c), c.source.stride[p] = stride;
}

// An interlaced picture of so many rows on both sides.
void Fields(Call& c, uint32_t rows) {
  c.source.flags &= ~KRV_progressive;
  c.destination.flags &= ~KRV_progressive;
  c.source.height = c.destination.height = rows;
}

// Both frames of one pixel group, so that a flip moves no plane and a stride of -2^31 could be taken as it is. The
// source's is the next group to the right, which would show in the destination if the call wrote it.
void OneGroup(Call& c, uint32_t side) {
  c.source.width = c.source.height = c.destination.width = c.destination.height = side;
  for (int p = 0; p < 3; ++p) {
    if (c.source.plane[p] != nullptr) Move(c.source, p, side);
  }
}

// Two destination rows in Writable() that lie 2^31 bytes apart, the second below the first in memory.
void MostNegativeStride(Call& c, int32_t stride) {
  c.destination.height = 2;
  c.destination.plane[0] = Writable(c) + (size_t{1} << 31);
  c.destination.stride[0] = stride;
}

// NV12 of 1028 x 2052 into 2 x 2 at level 0 makes 84 steps: a pass for each started halving, 10 across and 11 down,
// on each of the three planes (63), and 21 others: the unpacking and the packing, the overlay, the line swap and the
// change of range on three planes each, chroma up and down on two planes each way (8), the matrix, and the vertical
// filter of luma.
void EightyFourSteps(Call& c) {
  static const Frame large(NV12, 1028, 2052);
  c.source = large.descriptor;
  c.source.flags &= ~KRV_fullRange;
  c.destination.width = c.destination.height = 2;
  c.destination.matrix = KRV_MATRIX_BT601;
  c.Overlay();
  c.options.flags = KRV_swapLinePairs;
  c.options.verticalFilterMode = 1;
}

// AR10 of `width` x 4100 into Y410 of 1 x 1, with swapped line pairs and the vertical filter: its plan has 84 steps up
// to a width of 16384, and 87 beyond, a pass more across on each of three planes; with a limited source, whose range
// changes on three planes more, or into Y416, whose depth does, up to 8192. Collinear primaries are refused only when
// the matrix into YUV is set up, after the plan has been taken, so the source can be given unreadable planes: status 2
// says that the plan was taken, and status 3 that it had too many steps.
void LongReduction(Call& c, uint32_t width, bool limitedSource) {
  c.source.width = width;
  c.source.height = 4100;
  c.source.plane[0] = Unreadable(c), c.source.stride[0] = static_cast<int32_t>(width * 4);
  if (limitedSource) c.source.flags &= ~KRV_fullRange;
  c.destination.width = c.destination.height = 1;
  CollinearPrimaries(c.destination);
  c.options.flags = KRV_swapLinePairs;
  c.options.verticalFilterMode = 1;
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
      {"grey of odd width", GRAY, BGRA, 2, [](Call& c) { c.source.width -= 1; }},
      {"Y41P of a started group", Y41P, BGRA, 0, [](Call& c) { c.source.width -= 4; }},
      {"Y41P off its chroma", Y41P, BGRA, 2, [](Call& c) { c.source.width -= 2; }},
      {"no width", BGRA, BGRA, 2, [](Call& c) { c.source.width = 0; }},
      {"no height", BGRA, BGRA, 2, [](Call& c) { c.destination.height = 0; }},
      {"one column", BGRA, BGRA, 0, [](Call& c) { c.source.width = 1; }},
      {"one row", BGRA, BGRA, 0, [](Call& c) { c.destination.height = 1; }},
      {"widest", PXY8, YV12, 3, [](Call& c) { UnreadablePlanar(c, 1U << 30, 1, 1 << 30); }},
      {"too wide", PXY8, YV12, 2, [](Call& c) { UnreadablePlanar(c, (1U << 30) + 1, 1, (1 << 30) + 1); }},
      {"tallest", PXY8, YV12, 3, [](Call& c) { UnreadablePlanar(c, 1, 1U << 30, 1); }},
      {"too tall", PXY8, YV12, 2, [](Call& c) { UnreadablePlanar(c, 1, (1U << 30) + 1, 1); }},
      {"too tall for both", BGRA, BGRA, 2, [](Call& c) { c.source.height = c.destination.height = (1U << 30) + 1; }},
      {"missing plane", NV12, BGRA, 2, [](Call& c) { c.source.plane[1] = nullptr; }},
      {"short packed row", BGRA, YV12, 2, [](Call& c) { c.source.stride[0] -= 1; }},
      {"short chroma row", BGRA, W010, 2, [](Call& c) { c.destination.stride[2] = 1 - c.destination.stride[2]; }},
      {"short last group", v210, BGRA, 2, [](Call& c) { c.source.width = 92, c.source.stride[0] -= 1; }},
      {"row of a started group", v210, BGRA, 0, [](Call& c) { c.source.width = 92; }},
      {"bottom-up row", BGRA, BGRA, 0,
       [](Call& c) { Move(c.destination, 0, 7 * c.destination.stride[0]), c.destination.stride[0] *= -1; }},
      // XYZ12 takes 6 bytes a pixel: 2^31 - 2 bytes fill the longest stride, and 2^31 + 4 exceed the most negative.
      {"longest row", XYZ12, YV12, 3, [](Call& c) { UnreadablePlanar(c, 357913941, 1, INT32_MAX); }},
      {"row of 2^31 bytes under the most negative stride", R48P, YV12, 3,
       [](Call& c) { UnreadablePlanar(c, 1U << 30, 1, INT32_MIN); }},
      {"row beyond every stride", XYZ12, YV12, 2, [](Call& c) { UnreadablePlanar(c, 357913942, 1, INT32_MIN); }},
      {"most negative stride", BGRA, BGRA, 0, [](Call& c) { MostNegativeStride(c, INT32_MIN); }},
      {"most negative stride to flip", BGRA, BGRA, 0,
       [](Call& c) { MostNegativeStride(c, -INT32_MAX), c.options.flip = 1; }},
      {"stride without a negative", BGRA, BGRA, 2,
       [](Call& c) { c.destination.stride[0] = INT32_MIN, c.options.flip = 1; }},
      {"second stride without a negative", YV24, YV24, 2,
       [](Call& c) { OneGroup(c, 1), c.destination.stride[1] = INT32_MIN, c.options.flip = 1; }},
      {"third stride without a negative", YV24, YV24, 2,
       [](Call& c) { OneGroup(c, 1), c.destination.stride[2] = INT32_MIN, c.options.flip = 1; }},
      {"chroma stride without a negative", NV12, NV12, 2,
       [](Call& c) { OneGroup(c, 2), c.destination.stride[1] = INT32_MIN, c.options.flip = 1; }},
      {"no negative of a stride that the format lacks", BGRA, BGRA, 0,
       [](Call& c) { c.destination.stride[1] = INT32_MIN, c.options.flip = 1; }},
      {"progressive to interlaced", YV12, YV12, 2, [](Call& c) { c.destination.flags &= ~KRV_progressive; }},
      {"interlaced to progressive", YV12, YV12, 0, [](Call& c) { c.source.flags &= ~KRV_progressive; }},
      {"siting too far", YV12, YV12, 2, [](Call& c) { c.destination.lumaSiting[3] = std::nextafter(0.5F, 1.0F); }},
      {"siting NaN", YV12, YV12, 2, [](Call& c) { c.source.chromaSiting[0] = NAN; }},
      {"sitings at both ends", YV12, YV12, 0,
       [](Call& c) {
         SetSitings(c.source, {-0.5F, 0.5F, -0.5F, 0.5F}), SetSitings(c.destination, {0.5F, -0.5F, 0.5F, -0.5F});
         CustomSiting(c);
       }},
      {"siting too far under the flag", YV12, YV12, 2,
       [](Call& c) { c.source.chromaSiting[1] = std::nextafter(-0.5F, -1.0F), CustomSiting(c); }},
      {"kr NaN", YV12, BGRA, 2, [](Call& c) { c.source.matrix = KRV_MATRIX_CUSTOM, c.source.kr = NAN; }},
      {"unused kr NaN", YV12, BGRA, 0, [](Call& c) { c.source.kr = NAN; }},
      {"weights of 0", YV12, BGRA, 0, [](Call& c) { SetWeights(c.source, 0, 0); }},
      {"kr below 0", YV12, BGRA, 2, [](Call& c) { SetWeights(c.source, std::nextafter(0.0F, -1.0F), 0); }},
      {"kb beyond 1", BGRA, YV24, 2, [](Call& c) { SetWeights(c.destination, 0, std::nextafter(1.0F, 2.0F)); }},
      {"kr beyond 1 on RGB", BGRA, BGRA, 2, [](Call& c) { SetWeights(c.source, std::nextafter(1.0F, 2.0F), 0); }},
      {"no green", YV12, BGRA, 2,
       [](Call& c) { c.source.matrix = KRV_MATRIX_CUSTOM, c.source.kr = c.source.kb = 0.5F; }},
      {"no green behind the matrix", YV12, YV12, 2, [](Call& c) { SetWeights(c.destination, 0.5F, 0.5F); }},
      {"no green, not inverted", BGRA, YV24, 0, [](Call& c) { SetWeights(c.destination, 1, 0); }},
      // Green's weight 1 - kr - kb must exceed 2^-16 x max(kr, kb)^5: 4.8e-7 here, and 1.5e-5 below.
      {"green just heavy enough", YV12, BGRA, 0, [](Call& c) { SetWeights(c.source, 0.5F, 0.4999994F); }},
      {"green too light", YV12, BGRA, 2, [](Call& c) { SetWeights(c.source, 0.5F, 0.4999996F); }},
      {"green just heavy enough beside blue", YV12, BGRA, 0, [](Call& c) { SetWeights(c.source, 0, 0.99998F); }},
      {"green too light beside blue", YV12, BGRA, 2, [](Call& c) { SetWeights(c.source, 0, 0.99999F); }},
      {"green too light between YUV matrices", YV12, YV12, 2, [](Call& c) { SetWeights(c.source, 0.5F, 0.4999997F); }},
      {"green just heavy enough between YUV matrices", YV12, YV12, 0,
       [](Call& c) { SetWeights(c.source, 0.5F, 0.4999995F); }},
      {"primaries at 0 and 1", BGRA, YV24, 0, [](Call& c) { SetPrimaries(c.source, kCorners); }},
      {"primary beyond 1", BGRA, YV24, 2,
       [](Call& c) { SetPrimaries(c.source, kCorners), c.source.customPrimaries[0] = std::nextafter(1.0F, 2.0F); }},
      {"primary below 0", BGRA, BGRA, 2,
       [](Call& c) { SetPrimaries(c.source, kCorners), c.source.customPrimaries[1] = std::nextafter(0.0F, -1.0F); }},
      {"white NaN", BGRA, BGRA, 2,
       [](Call& c) { SetPrimaries(c.destination, kCorners), c.destination.customPrimaries[7] = NAN; }},
      {"collinear primaries", BGRA, BGRA, 2, [](Call& c) { CollinearPrimaries(c.destination); }},
      {"collinear primaries to YUV", BGRA, YV24, 2, [](Call& c) { CollinearPrimaries(c.destination); }},
      // A determinant must exceed 32 x 2^-23 (3.8e-6) times the cube of the largest entry, here 1. First twice the
      // area of the triangle, with blue 5e-6 and then 3e-6 below the red-green side, and white amid the three.
      {"blue just off the red-green side", BGRA, BGRA, 0,
       [](Call& c) { SetPrimaries(c.destination, {1, 0, 0, 1, 0.5F, 0.499995F, 0.5F, 0.4999983F}); }},
      {"blue too near the red-green side", BGRA, BGRA, 2,
       [](Call& c) { SetPrimaries(c.destination, {1, 0, 0, 1, 0.5F, 0.499997F, 0.5F, 0.499999F}); }},
      // On the bound itself, 2^-18, with white where the matrix scaled to it keeps twice the bound.
      {"blue on the bound of the red-green side", BGRA, BGRA, 2,
       [](Call& c) { SetPrimaries(c.destination, {1, 0, 0, 1, 0.5F, 0.5F - 0x1p-18F, 0.5F, 0.5F - 0x1p-19F}); }},
      // Then that of the matrix scaled to white, with primaries at the corners: twice the distance of white below the
      // red-green side, 2.5e-6 and then 1.5e-6.
      {"white just off the red-green side", BGRA, BGRA, 0,
       [](Call& c) { SetPrimaries(c.destination, {1, 0, 0, 1, 0, 0, 0.5F, 0.4999975F}); }},
      {"white too near the red-green side", BGRA, BGRA, 2,
       [](Call& c) { SetPrimaries(c.destination, {1, 0, 0, 1, 0, 0, 0.5F, 0.4999985F}); }},
      // Blue near the red-green side again, with white far outside them: blue's column is scaled by a negative
      // strength, so the entry of most magnitude, which sets the bound, is negative.
      {"blue too near the red-green side, white outside", BGRA, BGRA, 2,
       [](Call& c) { SetPrimaries(c.destination, {0.5F, 0, 0.6F, 0.8F, 0.55F, 0.39998F, 0.3F, 0.3F}); }},
      {"gamut side through the other white, red off it", BGR3, BGR3, 2, [](Call& c) { SideThroughOtherWhite(c, 0); }},
      {"gamut side through the other white, green off it", BGR3, BGR3, 2, [](Call& c) { SideThroughOtherWhite(c, 1); }},
      {"gamut side through the other white, blue off it", BGR3, BGR3, 2, [](Call& c) { SideThroughOtherWhite(c, 2); }},
      {"luminance mode 1", YV12, BGRA, 2, [](Call& c) { c.options.whiteLuminanceMode = 1; }},
      {"negative luminance", BGRA, XYZ8, 2,
       [](Call& c) { c.options.whiteLuminanceMode = 2, c.options.whiteLuminance = -1; }},
      // A luminance must be above 0, or every frame would come out black: a host's zeroed default is refused, and so
      // is -0, both ways; the least positive float is taken.
      {"luminance 0", BGRA, XYZ8, 2, [](Call& c) { c.options.whiteLuminanceMode = 2, c.options.whiteLuminance = 0; }},
      {"luminance 0 from X'Y'Z'", PXY12, R36P, 2,
       [](Call& c) { c.options.whiteLuminanceMode = 2, c.options.whiteLuminance = 0; }},
      {"luminance 0 left by a host under mode 3", XYZ12, YV24, 2, [](Call& c) { c.options.whiteLuminanceMode = 3; }},
      {"luminance -0", XYZ8, BGRA, 2,
       [](Call& c) { c.options.whiteLuminanceMode = 2, c.options.whiteLuminance = -0.0F; }},
      {"luminance -0 into X'Y'Z'", YV12, PXY12, 2,
       [](Call& c) { c.options.whiteLuminanceMode = UINT32_MAX, c.options.whiteLuminance = -0.0F; }},
      {"least luminance", PXY12, R36P, 0,
       [](Call& c) { c.options.whiteLuminanceMode = 2, c.options.whiteLuminance = 0x1p-149F; }},
      {"least luminance into X'Y'Z'", YV24, XYZ8, 0,
       [](Call& c) { c.options.whiteLuminanceMode = 2, c.options.whiteLuminance = 0x1p-149F; }},
      {"luminance 0 within X'Y'Z'", PXY8, XYZ12, 0,
       [](Call& c) { c.options.whiteLuminanceMode = 2, c.options.whiteLuminance = 0; }},
      {"luminance mode above 2", XYZ8, BGRA, 0,
       [](Call& c) { c.options.whiteLuminanceMode = UINT32_MAX, c.options.whiteLuminance = 100; }},
      {"infinite luminance", XYZ8, BGRA, 2,
       [](Call& c) { c.options.whiteLuminanceMode = 3, c.options.whiteLuminance = INFINITY; }},
      {"luminance NaN", YV12, PXY12, 2,
       [](Call& c) { c.options.whiteLuminanceMode = 2, c.options.whiteLuminance = NAN; }},
      {"negative luminance within X'Y'Z'", XYZ8, PXY8, 0,
       [](Call& c) { c.options.whiteLuminanceMode = 2, c.options.whiteLuminance = -1; }},
      {"unused luminance", BGRA, XYZ8, 0, [](Call& c) { c.options.whiteLuminance = NAN; }},
      {"downscale level", YV12, BGRA, 2, [](Call& c) { c.options.downscaleLevel = 11; }},
      {"highest downscale level", YV12, BGRA, 0,
       [](Call& c) { c.options.downscaleLevel = 10, c.destination.width = 16, c.destination.height = 4; }},
      {"reduction of 84 steps", NV12, NV12, 0, EightyFourSteps},
      {"reduction of 85 steps", NV12, NV12, 3, [](Call& c) { EightyFourSteps(c), c.options.sharpen = 1; }},
      {"packed reduction of 84 steps", AR10, Y410, 2, [](Call& c) { LongReduction(c, 16384, false); }},
      {"packed reduction of 87 steps", AR10, Y410, 3, [](Call& c) { LongReduction(c, 16385, false); }},
      {"packed reduction of 84 steps with a change of range", AR10, Y410, 2,
       [](Call& c) { LongReduction(c, 8192, true); }},
      {"packed reduction of 87 steps with a change of range", AR10, Y410, 3,
       [](Call& c) { LongReduction(c, 8193, true); }},
      {"packed reduction of 84 steps with a change of depth", AR10, Y416, 2,
       [](Call& c) { LongReduction(c, 8192, false); }},
      {"packed reduction of 87 steps with a change of depth", AR10, Y416, 3,
       [](Call& c) { LongReduction(c, 8193, false); }},
      {"extra columns beyond the stride", BGRA, BGRA, 2, [](Call& c) { c.source.extraRight = 1; }},
      {"extra columns split a pair", UYVY, BGRA, 2, [](Call& c) { c.source.width -= 2, c.source.extraRight = 1; }},
      {"extra columns of a pair", UYVY, BGRA, 0, [](Call& c) { c.source.width -= 2, c.source.extraRight = 2; }},
      {"extra columns start inside a pair", UYVY, BGRA, 2, [](Call& c) { ExtraColumns(c.source, 1, 1, 2); }},
      {"extra columns wrap", BGRA, BGRA, 2, [](Call& c) { c.source.extraLeft = c.source.extraRight = 1U << 31; }},
      {"extra columns split 4:2:0 chroma", YV12, BGRA, 2, [](Call& c) { ExtraColumns(c.source, 3, 1, 3); }},
      {"extra columns of 4:2:0 chroma", YV12, BGRA, 0, [](Call& c) { ExtraColumns(c.source, 2, 2, 2); }},
      {"extra columns split 4:1:1 chroma", Fmt411P, BGRA, 2, [](Call& c) { ExtraColumns(c.source, 2, 2, 2); }},
      {"extra columns of 4:1:1 chroma", Fmt411P, BGRA, 0, [](Call& c) { ExtraColumns(c.source, 4, 4, 4); }},
      {"extra columns split a v210 group", v210, BGRA, 2, [](Call& c) { ExtraColumns(c.source, 4, 2, 10); }},
      {"extra columns split a Y41P group", Y41P, BGRA, 2, [](Call& c) { ExtraColumns(c.source, 4, 4, 6); }},
      {"extra columns of a v210 group", v210, BGRA, 0, [](Call& c) { ExtraColumns(c.source, 6, 0, 16); }},
      {"extra columns of a Y41P group", Y41P, BGRA, 0, [](Call& c) { ExtraColumns(c.source, 8, 0, 12); }},
      // On the right the picture may end inside a group.
      {"extra columns end a v210 group", v210, BGRA, 0, [](Call& c) { ExtraColumns(c.source, 6, 2, 16); }},
      {"extra columns end a Y41P group", Y41P, BGRA, 0, [](Call& c) { ExtraColumns(c.source, 8, 4, 12); }},
      {"extra columns of grey", GRAY, BGRA, 0, [](Call& c) { ExtraColumns(c.source, 1, 1, 1); }},
      {"border leaves nothing", BGRA, BGRA, 2, [](Call& c) { c.options.borderLeft = c.options.borderRight = 48; }},
      {"border leaves a column", BGRA, BGRA, 0, [](Call& c) { c.options.borderLeft = 48, c.options.borderRight = 47; }},
      {"border leaves a row", BGRA, BGRA, 0, [](Call& c) { c.options.borderTop = 4, c.options.borderBottom = 3; }},
      {"border wraps", BGRA, BGRA, 2, [](Call& c) { c.options.borderTop = c.options.borderBottom = 1U << 31; }},
      {"border splits chroma", BGRA, YV12, 2, [](Call& c) { c.options.borderBottom = 1; }},
      {"border on chroma", BGRA, YV12, 0, [](Call& c) { c.options.borderBottom = 2; }},
      {"border splits a pair of grey", BGRA, GRAY, 2, [](Call& c) { c.options.borderLeft = 1; }},
      // Interlaced chroma subsampled down moves with its field only by whole pairs of its rows.
      {"top border on fields' chroma", YV12, YV12, 0, [](Call& c) { Fields(c, 8), c.options.borderTop = 4; }},
      {"top border splits fields' chroma", YV12, YV12, 2, [](Call& c) { Fields(c, 8), c.options.borderTop = 2; }},
      {"top border splits fields' chroma of YVU9", YVU9, YVU9, 2,
       [](Call& c) { Fields(c, 8), c.options.borderTop = 4; }},
      {"top border on fields' full-height chroma", YV16, YV16, 0,
       [](Call& c) { Fields(c, 8), c.options.borderTop = 1; }},
      {"top border splits chroma of a picture that ignores its fields", YV12, YV12, 0,
       [](Call& c) { Fields(c, 8), c.options.borderTop = 2, c.options.verticalFilterMode = 1; }},
      {"bottom border beside fields' chroma", YV12, YV12, 0, [](Call& c) { Fields(c, 8), c.options.borderBottom = 2; }},
      {"progressive top border on chroma", YV12, YV12, 0, [](Call& c) { c.options.borderTop = 2; }},
      {"flip of fields", YV12, NV12, 0, [](Call& c) { Fields(c, 8), c.options.flip = 1; }},
      {"flip splits fields' chroma", YV12, NV12, 2, [](Call& c) { Fields(c, 6), c.options.flip = 1; }},
      {"flip splits fields' chroma above a border", YV12, YV12, 2,
       [](Call& c) { Fields(c, 8), c.options.flip = 1, c.options.borderBottom = 2; }},
      {"flip of fields into 4:4:4", YV12, YV24, 0, [](Call& c) { Fields(c, 6), c.options.flip = 1; }},
      {"progressive flip of chroma", YV12, YV12, 0, [](Call& c) { c.destination.height = 6, c.options.flip = 1; }},
      {"swapped pairs of fields", W016, W016, 0, [](Call& c) { Fields(c, 8), c.options.flags = KRV_swapLinePairs; }},
      {"swapped pairs split fields' chroma", W016, W016, 2,
       [](Call& c) { Fields(c, 6), c.options.flags = KRV_swapLinePairs; }},
      // The rows are exchanged at the source's height, before the picture is resized.
      {"swapped pairs of fields resized to split chroma", W016, W016, 0,
       [](Call& c) { Fields(c, 8), c.destination.height = 6, c.options.flags = KRV_swapLinePairs; }},
      {"swapped pairs split fields' chroma before a resize", W016, W016, 2,
       [](Call& c) { Fields(c, 6), c.destination.height = 8, c.options.flags = KRV_swapLinePairs; }},
      {"swapped pairs split fields' chroma of 4:1:0", Fmt410P, YV12, 2,
       [](Call& c) { Fields(c, 6), c.options.flags = KRV_swapLinePairs; }},
      {"border splits a v210 block", BGRA, v210, 2, [](Call& c) { c.options.borderLeft = 24; }},
      {"border on a v210 block", BGRA, v210, 0, [](Call& c) { c.options.borderLeft = 48; }},
      {"border ends a v210 block", BGRA, v210, 0, [](Call& c) { c.options.borderRight = 48; }},
      {"border ends inside a v210 block", BGRA, v210, 2, [](Call& c) { c.options.borderRight = 6; }},
      {"no right border to end a v210 block", BGRA, v210, 0,
       [](Call& c) { c.options.borderLeft = 48, c.destination.width = 94; }},
      {"border splits a Y41P group", BGRA, Y41P, 2, [](Call& c) { c.options.borderRight = 4; }},
      {"border on a Y41P group", BGRA, Y41P, 0, [](Call& c) { c.options.borderRight = 8; }},
      {"no right border to end a Y41P group", BGRA, Y41P, 2,
       [](Call& c) { c.options.borderLeft = 8, c.destination.width = 92; }},
      {"overlay mode", YV12, YV12, 2, [](Call& c) { c.Overlay().mode = 2; }},
      {"overlay without pixels", YV12, YV12, 2, [](Call& c) { c.Overlay().pixels = nullptr; }},
      {"overlay too wide", YV12, YV12, 2, [](Call& c) { c.Overlay().width = 97; }},
      {"overlay too tall", YV12, YV12, 2, [](Call& c) { c.Overlay().height = 9; }},
      {"overlay on planar RGB", R24P, YV12, 3, [](Call& c) { c.Overlay(); }},
      {"overlay on XYZ8", XYZ8, YV12, 0, [](Call& c) { c.Overlay(); }},
      {"brightness on X'Y'Z'", PXY8, YV12, 3, [](Call& c) { c.options.brightness = 1; }},
      {"brightness on XYZ12", XYZ12, YV24, 3, [](Call& c) { c.options.brightness = 1; }},
      {"brightness into XYZ12", YV24, XYZ12, 0, [](Call& c) { c.options.brightness = 1; }},
      {"sharpening on AR10", AR10, BGRA, 3, [](Call& c) { c.options.sharpen = 1; }},
  };
  const Context context;
  std::string leftOut;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frame source(c.source, 96, 8), destination(c.destination, 96, 8);
    ASSERT_EQ(context.Transform(destination, source.PaintNoise(1)), KRV_OK);
    const std::vector<uint8_t> expected = destination.Bytes();

    Call call = CallFor(destination, source);
    c.change(call);
    if (!call.shortfall.empty()) {
      leftOut += std::string("\n") + c.what + ": " + call.shortfall;
      continue;
    }
    const FrameDescriptor asked = call.source;
    EXPECT_EQ(call.On(context), c.status);
    if (c.status != KRV_OK) {  // a failed call writes no pixel
      EXPECT_EQ(destination.Bytes(), expected);
    }
    if (c.status == KRV_INVALID_ARGUMENT) {  // nor is the source widened
      EXPECT_EQ(call.source.width, asked.width);
      EXPECT_THAT(call.source.plane, testing::ElementsAreArray(asked.plane));
    }
    ASSERT_EQ(context.Transform(destination.FillWithNoise(2), source), KRV_OK);
    EXPECT_EQ(destination.Bytes(), expected);
  }
  if (!leftOut.empty()) GTEST_SKIP() << "left out:" << leftOut;
}

// Each takes -100 to 100 and clamps beyond: a value past an end gives the end's bytes, and one a little inside does
// not, so that the clamp does not come early. Softening has a step for about every three values: -99 softens as -100.
TEST(Request, ClampsBrightnessAndSharpeningAtTheirEnds) {
  Frame source(YV24, 32, 8), destination(YV24, 32, 8);
  source.PaintNoise(1);
  const Context context;
  for (int32_t TransformOptions::*const field : {&TransformOptions::brightness, &TransformOptions::sharpen}) {
    const auto bytesAt = [&](int32_t value) {
      TransformOptions options = Context::SingleThreaded();
      options.*field = value;
      EXPECT_EQ(context.Transform(destination.FillWithNoise(2), source, options), KRV_OK);
      return destination.Bytes();
    };
    for (const int32_t end : {-100, 100}) {
      SCOPED_TRACE(end);
      const std::vector<uint8_t> atEnd = bytesAt(end);
      const int32_t outward = end / 100;
      EXPECT_NE(bytesAt(end - 5 * outward), atEnd);
      EXPECT_EQ(bytesAt(end + outward), atEnd);
      EXPECT_EQ(bytesAt(end < 0 ? INT32_MIN : INT32_MAX), atEnd);
    }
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

  // A transfer is an id from 0 to 9 but for 6, as above; any other becomes 0.
  for (const auto& [given, kept] :
       {std::pair(5U, 5U), std::pair(9U, 9U), std::pair(10U, 0U), std::pair(UINT32_MAX, 0U)}) {
    Call other = CallFor(destination, source);
    other.source.transfer = given;
    ASSERT_EQ(other.On(Context()), KRV_OK);
    EXPECT_EQ(other.source.transfer, kept) << given;
  }
}

// The border is painted, and the source widened, once the request has passed its checks: a call that fails after them
// leaves both so, and the rest of the destination as it was. Every status 1 and 3 comes after the checks, and so does a
// status 2 that only setting up a matrix or a curve can find.
TEST(Request, AFailureAfterTheChecksLeavesTheBorderPaintedAndTheSourceWidened) {
  struct Case {
    const char* what;
    KRVFormat source, destination;
    int32_t status;
    bool afterTheChecks;
    std::function<void(Call&, CountingHeap&)> change;
  };
  const Case cases[] = {
      {"no memory", YV12, BGRA, 1, true, [](Call&, CountingHeap& heap) { heap.failAt = heap.allocations; }},
      {"brightness on planar RGB", R24P, YV12, 3, true, [](Call& c, CountingHeap&) { c.options.brightness = 1; }},
      {"negative luminance", BGRA, XYZ8, 2, true,
       [](Call& c, CountingHeap&) { c.options.whiteLuminanceMode = 2, c.options.whiteLuminance = -1; }},
      {"luminance 0", XYZ8, BGRA, 2, true,
       [](Call& c, CountingHeap&) { c.options.whiteLuminanceMode = 2, c.options.whiteLuminance = 0; }},
      {"no green", YV12, BGRA, 2, true, [](Call& c, CountingHeap&) { SetWeights(c.source, 0.5F, 0.5F); }},
      {"collinear primaries", BGRA, YV12, 2, true, [](Call& c, CountingHeap&) { CollinearPrimaries(c.source); }},
      {"downscale level", YV12, BGRA, 2, false, [](Call& c, CountingHeap&) { c.options.downscaleLevel = 11; }},
      {"luminance mode 1", BGRA, XYZ8, 2, false, [](Call& c, CountingHeap&) { c.options.whiteLuminanceMode = 1; }},
  };
  constexpr uint32_t kLeft = 8, kTop = 2, kWidth = 96, kHeight = 8;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frame source(c.source, kWidth, kHeight), destination(c.destination, kWidth, kHeight);
    source.PaintNoise(1);
    Call call = CallFor(destination.FillWithNoise(2), source);
    call.options.borderLeft = call.options.borderRight = kLeft;
    call.options.borderTop = call.options.borderBottom = kTop;
    Frame painted(c.destination, kWidth, kHeight), before(c.destination, kWidth, kHeight);
    ASSERT_EQ(Context().Transform(painted, source, call.options), KRV_OK);
    before.FillWithNoise(2);

    CountingHeap heap;
    const Context context(CountingHeap::Lookup);
    call.source.width -= 8;
    call.source.extraRight = 8;
    c.change(call, heap);
    ASSERT_EQ(call.On(context), c.status);
    EXPECT_EQ(call.source.width, c.afterTheChecks ? kWidth : kWidth - 8);
    for (int k = 0; k < 3 && destination.Stores(k); ++k) {
      const uint32_t left = kLeft / destination.Model().components[k].across;
      const uint32_t top = kTop / destination.Model().components[k].down;
      for (uint32_t i = 0; i < destination.Width(k) * destination.Height(k); ++i) {
        const uint32_t x = i % destination.Width(k), y = i / destination.Width(k);
        const bool inside = x - left < destination.Width(k) - 2 * left && y - top < destination.Height(k) - 2 * top;
        const Frame& expected = c.afterTheChecks && !inside ? painted : before;
        ASSERT_EQ(destination.Sample(k, x, y), expected.Sample(k, x, y))
            << "component " << k << " at " << x << "," << y;
      }
    }
  }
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

void CustomMatrices(Call& c) { c.source.matrix = c.destination.matrix = KRV_MATRIX_CUSTOM; }
void WhiteLuminance(Call& c) { c.options.whiteLuminanceMode = 2, c.options.whiteLuminance = 100; }

// Primaries of BT.709 given as custom ones.
void CustomPrimaries(Call& c) {
  const float chromaticities[] = {0.64F, 0.33F, 0.30F, 0.60F, 0.15F, 0.06F, 0.3127F, 0.329F};
  c.source.primaries = KRV_PRIMARIES_CUSTOM;
  std::copy_n(chromaticities, 8, c.source.customPrimaries);
}

// The bitmap is the source's own noise, at (8, 4) and 16 by 8.
void Overlay(Call& c) {
  c.Overlay() = {nullptr, KRV_OVERLAY_COPY, 0, static_cast<const uint8_t*>(c.source.plane[0]), 8, 4, 16, 8};
}

// A call that differs from the one before in one field alone must give what a fresh context gives: the context may keep
// its pipeline only when nothing but plane addresses changed, each within its 16-byte alignment class.
TEST(Request, ARepeatedCallGivesWhatAFreshContextGives) {
  struct Case {
    const char* what;
    KRVFormat source, destination;
    std::function<void(Call&)> change;           // of the second call alone
    std::function<void(Call&)> setup = nullptr;  // of both calls
  };
  // The thread count, the AVX2 flag and the destination's progressive flag change no byte, and no format halves luma
  // vertically, so these have no case.
  const Case cases[] = {
      {"source stride 0", YV12, BGRA, [](Call& c) { c.source.stride[0] *= 2; }},
      {"source stride 1", YV12, BGRA, [](Call& c) { c.source.stride[1] *= 2; }},
      {"source stride 2", YV12, BGRA, [](Call& c) { c.source.stride[2] *= 2; }},
      {"destination stride 0", BGRA, YV12, [](Call& c) { c.destination.stride[0] *= 2; }},
      {"destination stride 1", BGRA, YV12, [](Call& c) { c.destination.stride[1] *= 2; }},
      {"destination stride 2", BGRA, YV12, [](Call& c) { c.destination.stride[2] *= 2; }},
      {"source plane 0 on other rows", YV12, BGRA, [](Call& c) { Move(c.source, 0, 8 * c.source.stride[0]); }},
      {"source plane 1 out of its class", YV12, BGRA, [](Call& c) { Move(c.source, 1, 8); }},
      {"source plane 2 within its class", YV12, BGRA, [](Call& c) { Move(c.source, 2, 16); }},
      {"destination plane 0 within its class", BGRA, YV12, [](Call& c) { Move(c.destination, 0, 16); }},
      {"destination plane 1 within its class", BGRA, YV12, [](Call& c) { Move(c.destination, 1, 32); }},
      {"destination plane 2 out of its class", BGRA, YV12, [](Call& c) { Move(c.destination, 2, 4); }},
      {"source width", YV12, BGRA, [](Call& c) { c.source.width = 80; }},
      {"source height", YV12, BGRA, [](Call& c) { c.source.height = 24; }},
      {"destination width", YV12, BGRA, [](Call& c) { c.destination.width = 80; }},
      {"destination height", YV12, BGRA, [](Call& c) { c.destination.height = 8; }},
      {"source format", YUY2, BGRA, [](Call& c) { c.source.format = UYVY; }},
      {"destination format", YV12, BGRA, [](Call& c) { c.destination.format = ARGB; }},
      {"source range", YV12, BGRA, [](Call& c) { c.source.flags ^= KRV_fullRange; }},
      {"destination range", BGRA, YV12, [](Call& c) { c.destination.flags ^= KRV_fullRange; }},
      {"source progressive", YV12, BGRA, [](Call& c) { c.source.flags &= ~KRV_progressive; }},
      {"source matrix", YV12, BGRA, [](Call& c) { c.source.matrix = KRV_MATRIX_BT2020; }},
      {"destination matrix", BGRA, YV12, [](Call& c) { c.destination.matrix = KRV_MATRIX_BT601; }},
      {"source primaries", BGRA, BGRA, [](Call& c) { c.source.primaries = KRV_PRIMARIES_BT2020; }},
      {"destination primaries", BGRA, BGRA, [](Call& c) { c.destination.primaries = KRV_PRIMARIES_DCI_P3; }},
      {"custom red", YV12, BGRA, [](Call& c) { c.source.customPrimaries[0] = 0.66F; }, CustomPrimaries},
      {"custom white", YV12, BGRA, [](Call& c) { c.source.customPrimaries[7] = 0.35F; }, CustomPrimaries},
      {"source kr", YV12, BGRA, [](Call& c) { c.source.kr = 0.3F; }, CustomMatrices},
      {"source kb", YV12, BGRA, [](Call& c) { c.source.kb = 0.1F; }, CustomMatrices},
      {"destination kr", BGRA, YV12, [](Call& c) { c.destination.kr = 0.3F; }, CustomMatrices},
      {"destination kb", BGRA, YV12, [](Call& c) { c.destination.kb = 0.1F; }, CustomMatrices},
      {"source transfer", BGRA, BGRA, [](Call& c) { c.source.transfer = 1; }},
      {"destination transfer", BGRA, BGRA, [](Call& c) { c.destination.transfer = 1; }},
      {"source luma siting 1", Fmt211P, BGRA, [](Call& c) { c.source.lumaSiting[1] = 0; }, CustomSiting},
      {"source chroma siting 0", YV12, BGRA, [](Call& c) { c.source.chromaSiting[0] = 0; }, CustomSiting},
      {"source chroma siting 1", YV12, BGRA, [](Call& c) { c.source.chromaSiting[1] = 0; }, CustomSiting},
      {"destination luma siting 1", BGRA, Fmt211P, [](Call& c) { c.destination.lumaSiting[1] = 0; }, CustomSiting},
      {"destination chroma siting 0", BGRA, YV12, [](Call& c) { c.destination.chromaSiting[0] = 0; }, CustomSiting},
      {"destination chroma siting 1", BGRA, YV12, [](Call& c) { c.destination.chromaSiting[1] = 0; }, CustomSiting},
      {"prefer float", YV12, BGRA, [](Call& c) { c.options.flags |= KRV_preferFloat; }},
      {"no SSE2", YV12, B32F, [](Call& c) { c.options.flags |= KRV_noSse2Kernels; }},
      {"swap line pairs", YV12, BGRA, [](Call& c) { c.options.flags |= KRV_swapLinePairs; }},
      {"custom siting", YV12, BGRA, CustomSiting, [](Call& c) { c.source.chromaSiting[1] = 0; }},
      {"window", YV12, BGRA, [](Call& c) { c.options.window = KRV_WINDOW_LANCZOS2; }},
      {"vertical filter mode", YV12, BGRA, [](Call& c) { c.options.verticalFilterMode = 1; }},
      {"brightness", YV12, BGRA, [](Call& c) { c.options.brightness = 20; }},
      {"uneven chroma through 4:4:4", YV16, YV12, [](Call& c) { c.options.upsampleUnevenChroma = 1; }},
      {"sharpen", YV12, BGRA, [](Call& c) { c.options.sharpen = 50; }},
      {"X'Y'Z' curve", BGRA, XYZ8, [](Call& c) { c.options.xyzRgbCurve = 1; }},
      {"white luminance mode", BGRA, XYZ8, [](Call& c) { c.options.whiteLuminanceMode = 2; },
       [](Call& c) { c.options.whiteLuminance = 100; }},
      {"white luminance", BGRA, XYZ8, [](Call& c) { c.options.whiteLuminance = 60; }, WhiteLuminance},
      {"downscale level", YV12, BGRA, [](Call& c) { c.options.downscaleLevel = 10; },
       [](Call& c) { c.destination.width = 16, c.destination.height = 4; }},
      {"left border", YV12, BGRA, [](Call& c) { c.options.borderLeft = 16; }},
      {"bottom border", YV12, BGRA, [](Call& c) { c.options.borderBottom = 2; }},
      {"flip", YV12, BGRA, [](Call& c) { c.options.flip = 1; }},
      {"extra left", GRAY, GRAY, [](Call& c) { c.source.extraLeft = 16; },
       [](Call& c) { c.source.width = 80, Move(c.source, 0, 16); }},
      {"extra right", GRAY, GRAY, [](Call& c) { c.source.extraRight = 16; }, [](Call& c) { c.source.width = 80; }},
      {"overlay", YV12, BGRA, Overlay},
      {"overlay x", YV12, BGRA, [](Call& c) { c.overlay.x = 40; }, Overlay},
      {"overlay y", YV12, BGRA, [](Call& c) { c.overlay.y = 6; }, Overlay},
      {"overlay width", YV12, BGRA, [](Call& c) { c.overlay.width = 8; }, Overlay},
      {"overlay height", YV12, BGRA, [](Call& c) { c.overlay.height = 4; }, Overlay},
      {"overlay mode", YV12, BGRA, [](Call& c) { c.overlay.mode = KRV_OVERLAY_BLEND; }, Overlay},
      {"overlay pixels", YV12, BGRA, [](Call& c) { c.overlay.pixels += 384; }, Overlay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Twice as many rows as the calls describe, so that strides may double and planes move.
    Frame source(c.source, 96, 32, {.alignment = 32}), destination(c.destination, 96, 32, {.alignment = 32});
    Call first = CallFor(destination, source.PaintNoise(1));
    first.source.height = first.destination.height = 16;
    if (c.setup) c.setup(first);
    Call second = first;
    c.change(second);

    OverlayBitmap bitmap;  // the host's one bitmap, changed in place between the calls
    const auto bytesAfter = [&](Call call, const Context& context) {
      if (call.options.overlays != nullptr) call.options.overlays = &(bitmap = call.overlay);
      destination.FillWithNoise(2);
      EXPECT_EQ(call.On(context), KRV_OK);
      return destination.Bytes();
    };
    const Context context;
    const std::vector<uint8_t> before = bytesAfter(first, context);
    const std::vector<uint8_t> after = bytesAfter(second, context);
    EXPECT_NE(after, before);  // else the case could not tell a reuse from a rebuild
    EXPECT_EQ(after, bytesAfter(second, Context()));
  }
}

}  // namespace
}  // namespace krv::test
