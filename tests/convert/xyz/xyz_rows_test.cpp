// Known answers of the conversions to and from X'Y'Z', and the life of their tables.
#include <gmock/gmock.h>

#include <limits>

#include "convert/xyz/stage.h"
#include "support/host.h"

namespace krv::test::xyz {
namespace {

using testing::FloatNear;
using testing::Pointwise;

// Sends single colours through whole conversions and compares them with literal answers, on both
// lanes and at both the scalar and the SSE2 level. Where lanes or levels rightly disagree, the
// answers are listed apart. Further tests cover the limits of a request: white luminance,
// saturation and matrices too steep for fixed point. The last three work on the transfer tables,
// which outlive a request: they must be rebuilt when a setting changes, kept when none does, and
// survive a failed allocation.
constexpr std::array kLevels{KernelLevel::Scalar, KernelLevel::Sse2};
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
// The X'Y'Z' codes of full RGB white at the default luminance. They stay below 255 in X and Y,
// which leaves headroom for brighter whites.
constexpr Triple kWhite8{242, 247, 255};

// Weights whose sum exceeds 1 give green a negative one, which can drive luma past 1.
FrameDescriptor CustomWeights(float kr, float kb) {
  // Green gets what the two weights leave: 0.7 and 0.7 give it 1 - 1.4 = -0.4.
  FrameDescriptor frame = Colourimetry(KRV_PRIMARIES_BT709, KRV_MATRIX_CUSTOM);
  frame.kr = kr;
  frame.kb = kb;
  return frame;
}

struct Answer {
  // Its lane is a placeholder, as ExpectAnswers overwrites it with each lane of its list.
  Conversion conversion;
  Triple in;
  Triple out;
};

void ExpectAnswers(std::initializer_list<Lane> lanes, std::initializer_list<Answer> answers,
                   std::initializer_list<KernelLevel> levels = {KernelLevel::Scalar, KernelLevel::Sse2}) {
  // Taken by value because the lane is written into it below.
  for (Answer answer : answers) {
    for (const Lane lane : lanes) {
      answer.conversion.lane = lane;
      for (const KernelLevel level : levels) {
        // The tolerance serves float formats only: integer codes are whole numbers, so for them it
        // amounts to equality.
        EXPECT_THAT(answer.conversion.Of(answer.in, level), Pointwise(FloatNear(1e-6F), answer.out))
            << answer.conversion.from << " to " << answer.conversion.to << ", lane " << static_cast<int>(lane)
            << ", level " << static_cast<int>(level);
      }
    }
  }
}

TEST(XyzRows, TowardsXyz) {
  // Infinities and negative samples are bounded first, so {infinity, -infinity, -0.25} gives the
  // answer of pure red. White through R555 and R565 falls short of kWhite8, because the bits those
  // formats drop come back as zeros.
  ExpectAnswers({Lane::Fixed, Lane::Float},
                {{{Format::BGRA, Format::PXY8}, {0, 0, 0}, {0, 0, 0}},
                 {{Format::BGR3, Format::XYZ8}, {255, 255, 255}, kWhite8},
                 {{Format::ARGB, Format::PXY8}, {255, 0, 0}, {175, 136, 54}},
                 {{Format::RGB3, Format::PXY8}, {0, 255, 0}, {166, 217, 109}},
                 {{Format::R24P, Format::XYZ8}, {0, 0, 255}, {128, 90, 242}},
                 {{Format::BGR4, Format::PXY8}, {128, 128, 128}, {134, 137, 141}},
                 {{.from = Format::R24P, .to = Format::PXY8, .curve = 7}, {128, 128, 128}, {135, 138, 142}},
                 {{Format::R555, Format::PXY8}, {255, 255, 255}, {236, 241, 249}},
                 {{Format::R565, Format::PXY8}, {255, 255, 255}, {237, 243, 249}},
                 {{Format::B32F, Format::PXY8}, {kInfinity, -kInfinity, -0.25F}, {175, 136, 54}},
                 {{Format::R30P, Format::PXY10}, {1023, 1023, 1023}, {970, 989, 1022}},
                 {{Format::VUYA, Format::XYZ8}, {255, 128, 128}, kWhite8},
                 {{Format::AYUV, Format::PXY8}, {128, 128, 128}, {134, 137, 141}},
                 {{Format::Y32F, Format::PXY8}, {1, 0, 0}, kWhite8},
                 {{Format::W410, Format::PXY10}, {1023, 512, 512}, {970, 989, 1022}}});
  // At 16 bits the lanes part by a few codes, 62147 against 62149 in X, so each has its own
  // answer.
  ExpectAnswers({Lane::Fixed}, {{{Format::R48P, Format::PXY16}, {65535, 65535, 65535}, {62147, 63371, 65481}}});
  ExpectAnswers({Lane::Float}, {{{Format::R48P, Format::PXY16}, {65535, 65535, 65535}, {62149, 63375, 65484}}});
  // Scalar rows take a NaN for 0, which makes this pure red. The float kernels take it for white
  // instead, so the SSE2 level is left out.
  ExpectAnswers({Lane::Fixed, Lane::Float}, {{{Format::B32F, Format::PXY8}, {1, kNan, kNan}, {175, 136, 54}}},
                {KernelLevel::Scalar});
}

TEST(XyzRows, FromXyz) {
  // Y alone lights only green: the matrix drives red and blue below 0, where they are cut off.
  // Limited range bounds the codes and does not rescale them, so that green becomes {16, 235, 16}.
  // Triples of YUV list luma, V, U.
  ExpectAnswers({Lane::Float},
                {{{Format::XYZ8, Format::BGRA}, kWhite8, {255, 255, 255}},
                 {{Format::PXY8, Format::R565}, {0, 255, 0}, {0, 252, 0}},
                 {{Format::PXY10, Format::DPX10}, {1023, 0, 0}, {1023, 0, 280}},
                 {{.from = Format::PXY8, .to = Format::R24P, .fullRange = false}, {0, 255, 0}, {16, 235, 16}},
                 {{Format::PXY8, Format::B32F}, {0, 255, 0}, {0, 1, 0}},
                 {{Format::XYZ8, Format::YV24}, {0, 0, 0}, {0, 128, 128}},
                 {{Format::PXY8, Format::VUYA}, {134, 137, 141}, {128, 127, 127}},
                 {{Format::PXY8, Format::AYUV}, kWhite8, {255, 127, 128}},
                 {{Format::PXY8, Format::YV24}, {255, 255, 255}, {255, 128, 127}},
                 {{Format::PXY8, Format::Y32F}, {0, 0, 0}, {0, 0, 0}},
                 // Each clamped by the row and the kernel alike: luma of 1.28 and of -0.4 (green), Cr of 0.9 (yellow)
                 // and -0.9 (blue), Cb of 0.9 (cyan).
                 {{.from = Format::PXY8, .to = Format::Y32F, .colourimetry = CustomWeights(0.7F, 0.7F)},
                  {255, 100, 200},
                  {1, -0.200313374F, -0.32231468F}},
                 {{.from = Format::PXY8, .to = Format::Y32F, .colourimetry = CustomWeights(0.7F, 0.7F)},
                  {166, 217, 109},
                  {0, 0.284925669F, 0.286052227F}},
                 {{.from = Format::PXY8, .to = Format::Y32F, .colourimetry = CustomWeights(0.5F, 0.9F)},
                  {223, 240, 115},
                  {0.0986089706F, 0.5F, -0.0547827631F}},
                 {{.from = Format::PXY8, .to = Format::Y32F, .colourimetry = CustomWeights(0.5F, 0.9F)},
                  {128, 90, 242},
                  {0.91636306F, -0.5F, 0.0464649349F}},
                 {{.from = Format::PXY8, .to = Format::Y32F, .colourimetry = CustomWeights(0.9F, 0.5F)},
                  {194, 225, 253},
                  {0.0998155475F, -0.0554530844F, 0.5F}},
                 {{.from = Format::PXY10, .to = Format::W410, .fullRange = false}, {0, 0, 0}, {64, 512, 512}},
                 {{Format::PXY10, Format::W410}, {970, 989, 1022}, {1023, 512, 512}}});
  ExpectAnswers({Lane::Float}, {{{Format::PXY10, Format::W410}, {1023, 1023, 1023}, {1023, 512, 510}}},
                {KernelLevel::Scalar});
  // Limited range is again a bound: the same green has luma 182 and U 30 in both ranges, while its
  // V of 12 is raised to 16. For Y32F the white codes 255, 128, 128 come out as 1 and 128 / 255 -
  // 0.5.
  ExpectAnswers({Lane::Fixed},
                {{{Format::XYZ8, Format::YV24}, kWhite8, {255, 128, 128}},
                 {{Format::PXY8, Format::VUYA}, {0, 255, 0}, {182, 12, 30}},
                 {{.from = Format::PXY8, .to = Format::AYUV, .fullRange = false}, {0, 255, 0}, {182, 16, 30}},
                 {{Format::PXY8, Format::Y32F}, kWhite8, {1, 0.5F / 255, 0.5F / 255}}});
  ExpectAnswers({Lane::Fixed}, {{{Format::PXY10, Format::W410}, {0, 1023, 0}, {732, 47, 118}}}, {KernelLevel::Scalar});
}

TEST(XyzRows, CodesSaturateAtTheirDepthUnderABrightWhite) {
  // More luminance means more light for the same RGB, until the encoded code would pass the
  // largest one of its depth. It has to stop there rather than wrap. The 3e38 case is close to the
  // largest float, so the bound must hold for extreme light too. At 52.37 only X is still below
  // its maximum.
  ExpectAnswers(
      {Lane::Fixed, Lane::Float},
      {{{.from = Format::R30P, .to = Format::PXY10, .luminance = 100}, {1023, 1023, 1023}, {1023, 1023, 1023}},
       {{.from = Format::R48P, .to = Format::PXY16, .luminance = 100}, {65535, 65535, 65535}, {65535, 65535, 65535}},
       {{.from = Format::W410, .to = Format::PXY10, .luminance = 3e38F}, {1023, 512, 512}, {1023, 1023, 1023}},
       {{.from = Format::YV24, .to = Format::PXY8, .luminance = 52.37F}, {255, 128, 128}, {250, 255, 255}}});
}

TEST(XyzRows, LimitedFloatRgbIsBoundedInItsOwnUnits) {
  // The limits are those of 8-bit codes, 16 and 235, divided by 255 to suit samples in units of 1.
  ExpectAnswers({Lane::Float}, {{{.from = Format::PXY8, .to = Format::B32F, .fullRange = false},
                                 {0, 255, 0},
                                 {16 / 255.F, 235 / 255.F, 16 / 255.F}}});
}

TEST(XyzRows, FloatYuvSaturatesOnTheFixedLane) {
  const Conversion floats{Format::Y32F, Format::PXY8, Lane::Fixed};
  const Conversion codes{Format::YV24, Format::PXY8, Lane::Fixed};
  for (const KernelLevel level : kLevels) {
    // 1.002 * 255 is 255.51, which would round to 256 without the clamp.
    EXPECT_EQ(floats.Of({1.002F, 0, 0}, level), kWhite8);
    // Luma gives -2.55, V 257.55 and U -2.55, so the codes are 0, 255 and 0.
    EXPECT_EQ(floats.Of({-0.01F, 0.51F, -0.51F}, level), codes.Of({0, 255, 0}));
    // A NaN counts as 0. Both infinity and 1e12 are too large for an int32_t, so the clamp has to
    // come before the conversion to integer.
    EXPECT_EQ(floats.Of({kInfinity, kNan, 1e12F}, level), codes.Of({255, 0, 255}));
  }
}

TEST(XyzRows, WhiteLuminanceMustBeFiniteAndAboveZero) {
  // One request for each direction and colour family, since each has its own parameters to set up.
  for (Conversion conversion : {Conversion{Format::R24P, Format::PXY8},
                                {Format::PXY8, Format::R24P},
                                {Format::YV24, Format::PXY8},
                                {Format::PXY8, Format::YV24}}) {
    // Negative zero compares equal to zero and is refused like it.
    for (const float luminance : {-1.0F, 0.0F, -0.0F, kInfinity, kNan}) {
      conversion.luminance = luminance;
      OwnedNode node;
      EXPECT_EQ(conversion.SetUp(node), Status::InvalidArgument);
    }
  }
  // The least light taken still gives every colour its own: from X'Y'Z' it brightens all but black to white.
  ExpectAnswers({Lane::Float},
                {{{.from = Format::R24P, .to = Format::PXY8, .luminance = 0x1p-149F}, {255, 255, 255}, {0, 0, 0}},
                 {{.from = Format::PXY8, .to = Format::R24P, .luminance = 1e-20F}, {0, 255, 0}, {0, 255, 0}}});
}

TEST(XyzRows, AMatrixBeyondTheFixedLaneTakesTheTablesOfTheFloatLane) {
  for (Conversion conversion :
       {Conversion{Format::YV24, Format::PXY8}, {Format::Y32F, Format::PXY8}, {Format::PXY8, Format::YV24}}) {
    // Towards X'Y'Z' green is left with 1 - 0.5 - 0.499 = 0.001. The way back to RGB divides by
    // that weight, so the factor from U to green is about 2 * 0.501 * 0.499 / 0.001, or 500. From
    // X'Y'Z' a negative weight for red does the same service.
    conversion.colourimetry.kr = conversion.to == Format::PXY8 ? 0.5F : -0.1F;
    conversion.colourimetry.kb = 0.499F;
    const Triple colour = conversion.from == Format::Y32F ? Triple{0.5F, 0.1F, -0.1F} : Triple{120, 130, 126};
    // Worked out before the lane is changed, to serve as the reference for the fallback.
    const Triple expected = conversion.Of(colour);
    conversion.lane = Lane::Fixed;
    OwnedNode node;
    ASSERT_EQ(conversion.SetUp(node), Status::Ok);
    // The set-up succeeds but moves the node to the float lane. The tables have to follow that
    // lane and not the requested one, or the colour below would come out different.
    EXPECT_EQ(node.lane, Lane::Float);
    EXPECT_EQ(conversion.Through(node, colour, KernelLevel::Scalar), expected);
  }
}

TEST(TransferTables, EarlierRequestsLeaveNoTrace) {
  // Neighbours mostly differ in one setting, such as lane, curve, luminance or range, so a table
  // kept by mistake shows at once. The 16-bit request comes before the 10-bit ones, so that
  // entries left past 1023 would show if they were read.
  const Conversion requests[] = {{Format::R48P, Format::PXY16},
                                 {Format::R30P, Format::PXY10},
                                 {Format::R30P, Format::PXY10, Lane::Fixed},
                                 {.from = Format::R30P, .to = Format::PXY10, .curve = 1},
                                 {.from = Format::R30P, .to = Format::PXY10, .luminance = 30},
                                 {Format::W410, Format::PXY10},
                                 {Format::PXY16, Format::R48P},
                                 {Format::PXY10, Format::R30P},
                                 {.from = Format::PXY10, .to = Format::R30P, .fullRange = false},
                                 {.from = Format::PXY10, .to = Format::R30P, .curve = 1},
                                 {.from = Format::PXY10, .to = Format::R30P, .luminance = 30},
                                 {.from = Format::PXY10, .to = Format::R30P, .luminance = 1e-20F},
                                 {Format::PXY10, Format::W410}};
  // Shared by all requests in turn, whereas the reference below starts from new tables for every
  // colour.
  OwnedTables used;
  for (Conversion request : requests) {
    for (const Triple& colour : {Triple{300, 700, 900}, {1024, 500, 40000}}) {  // the second has bits above the depth
      OwnedTables fresh;
      request.tables = &fresh;
      const Triple expected = request.Of(colour);
      request.tables = &used;
      // On the second colour the shared tables have just served the same request, so this covers
      // tables that are kept as well as those that are rebuilt.
      EXPECT_EQ(request.Of(colour), expected) << request.from << " to " << request.to;
    }
  }
}

TEST(TransferTables, BothDirectionsKeepTheirsAndBuildThemOnce) {
  OwnedTables tables;
  const Conversion there{.from = Format::R24P, .to = Format::PXY8, .tables = &tables};
  const Conversion back{.from = Format::PXY8, .to = Format::R24P, .tables = &tables};
  OwnedNode thereNode, backNode;
  ASSERT_EQ(there.SetUp(thereNode), Status::Ok);
  ASSERT_EQ(back.SetUp(backNode), Status::Ok);
  // Run after the other direction was set up, to show that its tables did not overwrite these. It
  // must also come before the marks below, which spoil the tables.
  EXPECT_EQ(there.Through(thereNode, {255, 255, 255}, KernelLevel::Scalar), kWhite8);

  const std::array marked{tables.rgbDecodeLut, tables.xyzEncodeLut, tables.xyzDecodeLut, tables.rgbEncodeLut};
  // The mark stands in for a table's contents: building the table again would write over it.
  for (float* table : marked) table[1] = 77;
  // The same two requests once more, with no setting changed.
  there.Of({});
  back.Of({});
  for (const float* table : marked) EXPECT_EQ(table[1], 77);
}

TEST(TransferTables, AllocationResumesAfterAFailure) {
  constexpr int kBuffers = 6;
  // Fails each of the allocations in turn, from the very first to the last.
  for (int failAt = 0; failAt < kBuffers; ++failAt) {
    CountingHeap heap;
    heap.failAt = failAt;
    // Must start out zeroed, as the allocation has to tell the buffers it already holds from the
    // missing ones.
    TransferTables tables{};
    EXPECT_EQ(AllocTransferTables(tables, heap.Callbacks().allocate), Status::OutOfMemory);
    // Called on the half-filled record without freeing it first.
    EXPECT_EQ(AllocTransferTables(tables, heap.Callbacks().allocate), Status::Ok);
    // Catches buffers lost in the second attempt. If failAt is 2, two blocks are held after the
    // failure; allocating all six over them would leave eight alive.
    EXPECT_EQ(heap.liveBlocks, kBuffers);
    FreeTransferTables(tables, heap.Callbacks().release);
    EXPECT_EQ(heap.liveBlocks, 0);
  }
}

}  // namespace
}  // namespace krv::test::xyz
