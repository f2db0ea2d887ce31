/*
 * Checks the scalar rows between RGB and YUV, and the coefficients behind them, against known
 * answers. Tests of coefficients set up a stage through Conversion and read its parameters or
 * status, or call ToFixedSum directly, while tests of colours send pixels through Of or Run.
 * Conversion asks for the fixed-point lane by default, but set-up may move a stage to the float
 * lane. Two tests therefore assert fitsFixedLane before they look at a result that only the
 * fixed-point lane explains.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "base/arithmetic.h"
#include "convert/rgbyuv/conversion.h"
#include "convert/rgbyuv/rgb_to_yuv_params.h"
#include "convert/rgbyuv/yuv_to_rgb_params.h"

namespace krv::test::rgbyuv {
namespace {

// Gives the pre-shift of each term in order, then the post-shift of the sum, so three luma terms
// yield four numbers.
template <size_t kTerms>
std::vector<int32_t> Shifts(const FixedSum<kTerms>& sum) {
  std::vector<int32_t> shifts;
  for (const FixedTerm& term : sum.terms) shifts.push_back(term.preShift);
  shifts.push_back(sum.postShift);
  return shifts;
}

TEST(RgbYuvCoefficients, Bt709FillsItsLanes) {
  const auto to8 = Conversion{R24P, YV24}.Coefficients<RgbYuvParams>();
  // A pre-shift follows the power of two above its weight, which keeps the multipliers large and
  // so precise: green 0.7152 lies below 1 and takes 6, red 0.2126 below 1/4 takes 4, and blue
  // 0.0722 below 1/8 takes 3.
  EXPECT_EQ(Shifts(to8.luma), (std::vector{4, 6, 3, 5}));
  EXPECT_EQ(Shifts(to8.u), (std::vector{7, 6}));
  const auto to10 = Conversion{R30P, W410}.Coefficients<RgbYuvParams>();
  EXPECT_EQ(Shifts(to10.luma), (std::vector{12, 14, 11, 13}));
  EXPECT_EQ(Shifts(to10.v), (std::vector{15, 14}));
  // Kb 0.5 makes the scale of U 0.5 / (1 - 0.5) = 1, which is no longer below 1 and so needs one
  // shift more than the 7 of BT.709.
  EXPECT_EQ(Shifts(Conversion{.from = R24P, .to = YV24, .destination = WithLumaWeights(0.2F, 0.5F)}
                       .Coefficients<RgbYuvParams>()
                       .u),
            (std::vector{8, 6}));

  const auto from8 = Conversion{YV24, R24P}.Coefficients<YuvRgbParams>();
  EXPECT_EQ(Shifts(from8.red), (std::vector{7, 5}));
  EXPECT_EQ(Shifts(from8.green), (std::vector{6, 7, 7}));
  const auto from10 = Conversion{W410, R30P}.Coefficients<YuvRgbParams>();
  EXPECT_EQ(Shifts(from10.green), (std::vector{14, 15, 15}));
  EXPECT_EQ(Shifts(from10.blue), (std::vector{15, 13}));
}

TEST(RgbYuvRows, KnownColours) {
  // A weight above 0.5 scales its difference by 0.5 over the weight rather than over its complement, so that no scale
  // exceeds 1. With Kr 0.6, Kg 0.3 and Kb 0.1, U = 5/9 (B - Y) and V = 5/6 (R - Y): red gives Y 153, U 128 - 85 and
  // V 128 + 85. Back again R = Y + 1.2 V', G = Y - 0.6 U' - 2.4 V' and B = Y + 1.8 U', with U' and V' the chroma codes
  // less their neutral code. Kr 0.1 and Kb 0.6 exchange the parts of R and U with those of B and V.
  const FrameDescriptor redWeighted = WithLumaWeights(0.6F, 0.1F);
  const FrameDescriptor blueWeighted = WithLumaWeights(0.1F, 0.6F);
  struct Case {
    Format from, to;
    bool fullRange;
    Triple in, out;
    FrameDescriptor colourimetry = Colourimetry();  // of both sides
  };
  // Limited range clamps here and does not rescale: full green gives Y 0.7152 * 255 = 182 in both
  // ranges, while its V of 12 rises to 16 in the limited one. Likewise YUV 81, 90, 240 has a red
  // of about 257, which stops at 235 or 255. Words above the ten bits of R30P, such as 65535, must
  // end at the limits rather than wrap.
  const Case cases[] = {
      {R24P, YV24, false, {255, 255, 255}, {235, 128, 128}},
      {R24P, YV24, false, {0, 0, 0}, {16, 128, 128}},
      {R24P, YV24, false, {255, 0, 0}, {54, 99, 240}},
      {R24P, YV24, false, {0, 255, 0}, {182, 30, 16}},
      {R24P, YV24, true, {0, 255, 0}, {182, 30, 12}},
      {R30P, W410, false, {1023, 1023, 1023}, {940, 512, 512}},
      {R30P, W410, false, {1023, 0, 0}, {217, 395, 960}},
      {R30P, W410, false, {65535, 65535, 0}, {940, 64, 960}},
      {R48P, W416, true, {0, 65535, 0}, {46871, 7509, 3005}},
      {YV24, R24P, false, {81, 90, 240}, {235, 36, 16}},
      {YV24, R24P, true, {81, 90, 240}, {255, 36, 10}},
      {YV24, R24P, true, {145, 54, 34}, {0, 203, 8}},
      {YV24, R24P, true, {41, 240, 110}, {13, 28, 249}},
      {W410, R30P, false, {1023, 512, 512}, {940, 940, 940}},
      {W410, R30P, true, {400, 300, 700}, {696, 352, 7}},
      {W416, R48P, true, {30000, 65535, 0}, {0, 39201, 65535}},
      {R24P, YV24, true, {255, 0, 0}, {153, 43, 213}, redWeighted},
      {R24P, YV24, true, {0, 0, 255}, {153, 213, 43}, blueWeighted},
      {R30P, W410, false, {1000, 400, 100}, {730, 162, 737}, redWeighted},
      {R30P, W410, false, {100, 400, 1000}, {730, 737, 162}, blueWeighted},
      {YV24, R24P, true, {150, 148, 153}, {180, 78, 186}, redWeighted},
      {YV24, R24P, true, {150, 153, 148}, {186, 78, 180}, blueWeighted},
      {W410, R30P, false, {500, 612, 562}, {560, 320, 680}, redWeighted},
      {W410, R30P, false, {500, 562, 612}, {680, 320, 560}, blueWeighted},
  };
  for (const Lane lane : kLanes) {
    for (const Case& c : cases) {
      // Both sides share one description, so the primaries stay the same and only the luma weights
      // matter.
      const Conversion conversion{c.from, c.to, lane, c.fullRange, c.colourimetry, c.colourimetry};
      EXPECT_EQ(conversion.Of(c.in), c.out) << c.from << " to " << c.to << " in lane " << static_cast<int>(lane);
    }
  }
}

TEST(RgbYuvRows, FixedLaneTakesChromaFromTheRoundedLuma) {
  // Luma is 0.0722 * 255 = 18.4. The fixed lane goes on with 18, and V = 128 - 0.635 * 18 = 116.57
  // rounds to 117; the float lane keeps 18.4 and gets 116.3, hence 116.
  EXPECT_EQ((Conversion{R24P, YV24, Lane::Fixed}.Of({0, 0, 255})), (Triple{18, 255, 117}));
  EXPECT_EQ((Conversion{R24P, YV24, Lane::Float}.Of({0, 0, 255})), (Triple{18, 255, 116}));
}

TEST(RgbYuvRows, PackedPixels) {
  struct Case {
    Format from, to;
    Bytes in, out;
  };
  // Alpha is carried over where both formats have it; otherwise RGBA gets 255 and BGR4 gets 0. In
  // the first B32F case, blue below zero becomes 0 and green NaN becomes full scale, so the result
  // is that of pure green. Planar YUV bytes are in the order Y, V, U.
  const Case cases[] = {
      {BGRA, AYUV, {0, 255, 0, 7}, {7, 182, 30, 12}},
      {ARGB, VUYA, {0, 0, 255, 0}, {12, 30, 182, 0}},
      {R555, YV24, {0xFF, 0xFF}, {248, 128, 128}},
      {DPX10, W410, {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 3, 0, 2, 0, 2}},
      {B32F, YV24, BytesOf({-0.01F, std::numeric_limits<float>::quiet_NaN(), 0, 0}), {182, 12, 30}},
      {B32F, YV24, BytesOf({0.3F, 0.3F, 0.3F, 0}), {77, 128, 128}},
      {YV24, BGR4, {81, 240, 90}, {10, 36, 255, 0}},
      {YV24, RGBA, {81, 240, 90}, {255, 36, 10, 255}},
      {YV24, R565, {81, 240, 90}, {0x21, 0xF9}},
      {VUYA, ARGB, {240, 90, 81, 7}, {7, 255, 36, 10}},
      {W410, DPX10, {0xFF, 3, 0, 2, 0, 2}, {0xFF, 0xFF, 0xFF, 0xFC}},
  };
  for (const Lane lane : kLanes) {
    for (const Case& c : cases) EXPECT_EQ((Conversion{c.from, c.to, lane}.Run(c.in)), c.out);
  }
  // Luma 0 lies below the limited black of 16 and is clamped to it before it is scaled by 1 / 255.
  constexpr float kBlack = 16.0F / 255;
  EXPECT_EQ((Conversion{YV24, B32F, Lane::Float, false}.Run({0, 128, 128})), BytesOf({kBlack, kBlack, kBlack, 1}));
}

TEST(RgbYuvRows, ChromaSaturatesWhenLumaPassesFullScale) {
  for (const int depth : {8, 16}) {
    const Conversion conversion{kPlanarRgb[depth], kPlanarYuv444[depth], Lane::Fixed, true,
                                Colourimetry(5),   Colourimetry(1, 4)};
    // A stage that had moved to the float lane would not exercise the fixed-point sums.
    ASSERT_TRUE(conversion.Coefficients<RgbYuvParams>().fitsFixedLane);
    // Without blue, U lies below neutral by its scale times the luma. When that passes the bottom
    // of the range, U must stay at 0 instead of wrapping to a high code.
    EXPECT_EQ(conversion.Of({MaxCode(depth), MaxCode(depth), 0})[1], 0);
  }
}

TEST(RgbYuvRows, TermsTooSmallForTheirSumAreDropped) {
  const FrameDescriptor faintBlue = WithLumaWeights(0.9F, 1e-5F);
  const Conversion toYuv{.from = R48P, .to = W416, .destination = faintBlue};
  ASSERT_TRUE(toYuv.Coefficients<RgbYuvParams>().fitsFixedLane);
  // If it were kept, the blue term would add 65535 * 1e-5 = 0.66, which rounds to 1.
  EXPECT_EQ(toYuv.Of({0, 0, 65535})[0], 0);

  const Conversion toRgb{.from = W416, .to = R48P, .source = WithLumaWeights(0.5F, 1e-6F)};
  EXPECT_EQ(toRgb.Of({1000, 65535, 32768})[1], 1000);
}

// Beside a luma weight of 8.4 the 8-bit sum keeps a post-shift of 1, too coarse for -0.12 to fill its multiplier; it
// still moves green 255 by 31 codes, and so keeps its term, whose sign then sends the stage to the float lane.
TEST(RgbYuvCoefficients, ATermThatMovesASampleByCodesIsKept) {
  constexpr SumFormat kLuma8{8, 6};
  const FixedSum<3> sum = ToFixedSum<3>({8.41F, -0.12F, 0.71F}, kLuma8, 8);
  ASSERT_EQ(sum.postShift, 1);
  EXPECT_EQ(sum.terms[1].preShift, 0);
  // -0.12 * 255 = -30.6, which rounds to -31.
  EXPECT_EQ(Evaluate<int16_t>(sum, {0, 255, 0}), -31);
}

TEST(RgbYuvCoefficients, MultipliersStayInsideTheirWord) {
  // Times 65536 this is -32769.25, just past the smallest 16-bit value. The multiplier must stop
  // at -32768, since wrapping would make it positive.
  const float justOutside = std::ldexp(-32769.25F, -16);
  EXPECT_EQ(ToFixedSum<1>({justOutside}, {7, 7}, 8).terms[0].multiplier, -32768);
}

TEST(RgbYuvCoefficients, WhatTheFixedLaneCannotRepresentRunsTheFloatLane) {
  // In the first two, Kr and Kb add up to 1.3, which leaves green a weight of -0.3. In the others
  // green has 0.005 or 0.00002, and dividing by that gives coefficients of about 100 and 25000.
  const Conversion cases[] = {
      {.from = R24P, .to = YV24, .destination = WithLumaWeights(0.7F, 0.6F)},
      {.from = R30P, .to = W410, .destination = WithLumaWeights(0.7F, 0.6F)},
      {.from = YV24, .to = R24P, .source = WithLumaWeights(0.5F, 0.495F)},
      {.from = W410, .to = R30P, .source = WithLumaWeights(0.5F, 0.49998F)},
  };
  for (const Conversion& conversion : cases) {
    OwnedNode node;
    ASSERT_EQ(conversion.SetUp(node), Status::Ok);
    EXPECT_EQ(node.lane, Lane::Float);
  }
  // The float lane still computes the right luma with a negative weight: 0.7 * 200 - 0.3 * 100 =
  // 110.
  EXPECT_EQ(cases[0].Of({200, 100, 0})[0], 110);
}

TEST(RgbYuvCoefficients, SingularMatricesAreRefused) {
  const auto status = [](const Conversion& conversion) {
    OwnedNode node;
    return conversion.SetUp(node);
  };
  const FrameDescriptor unusable[] = {
      WithPrimaries({0.1F, 0.2F, 0.3F, 0.3F, 0.7F, 0.5F, 0.3127F, 0.329F}),    // on one line, but for rounding
      WithPrimaries({0.7F, 0.3F, 0.1F, 0.9F, 0.35F, 0.65F, 0.3127F, 0.329F}),  // on the line z = 0
      WithPrimaries({0.64F, 0.33F, 0.3F, 0.6F, 0.15F, 0.06F, 0.47F, 0.465F}),  // white between red and green
      WithPrimaries({0.64F, 0.33F, 0.3F, 0.6F, 0.15F, 0.06F, 0.3127F, 0}),
  };
  // Each description has to be refused on either side and in both directions, since a change of
  // primaries needs the matrices of both sides.
  for (const FrameDescriptor& frame : unusable) {
    EXPECT_EQ(status({.from = R24P, .to = YV24, .source = frame}), Status::InvalidArgument);
    EXPECT_EQ(status({.from = R24P, .to = YV24, .destination = frame}), Status::InvalidArgument);
    EXPECT_EQ(status({.from = YV24, .to = R24P, .source = frame}), Status::InvalidArgument);
    EXPECT_EQ(status({.from = YV24, .to = R24P, .destination = frame}), Status::InvalidArgument);
  }
  // Kr and Kb add up to 1, so green has no weight. Going to RGB would divide by it and is refused,
  // whereas going to YUV needs no such division. The loop covers many sums because float rounding
  // may leave some of them slightly off 1.
  for (int percent = 0; percent <= 100; ++percent) {
    const FrameDescriptor noGreen = WithLumaWeights(percent / 100.0F, (100 - percent) / 100.0F);
    EXPECT_EQ(status({.from = YV24, .to = R24P, .source = noGreen}), Status::InvalidArgument) << percent;
    EXPECT_EQ(status({.from = R24P, .to = YV24, .destination = noGreen}), Status::Ok) << percent;
  }
}

}  // namespace
}  // namespace krv::test::rgbyuv
