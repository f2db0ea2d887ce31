#include <gmock/gmock.h>

#include <numeric>
#include <vector>

#include "colour/colour_ids.h"
#include "colour/curves.h"
#include "colour/filter_bank.h"
#include "colour/fixed_point.h"
#include "colour/matrix.h"
#include "support/stages.h"

namespace krv::test {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using testing::FloatNear;
using testing::Pointwise;

void ExpectNear(const Matrix& actual, const Matrix& expected) {
  for (size_t r = 0; r < actual.size(); ++r) EXPECT_THAT(actual[r], Pointwise(FloatNear(1e-5F), expected[r])) << r;
}

int32_t Sum(const Taps& taps) { return std::accumulate(taps.begin(), taps.end(), 0); }

TEST(ColourIds, CustomValuesStayAndAllOthersAreReplaced) {
  FrameDescriptor frame{};
  frame.matrix = KRV_MATRIX_CUSTOM;
  frame.primaries = KRV_PRIMARIES_CUSTOM;
  frame.kr = frame.customPrimaries[0] = 0.25F;
  frame.transfer = 9;
  ResolveColourIds(frame);
  EXPECT_EQ(frame.kr, 0.25F);
  EXPECT_EQ(frame.customPrimaries[0], 0.25F);
  EXPECT_EQ(frame.transfer, 9U);

  frame.matrix = 5;
  frame.primaries = 9;
  frame.transfer = 6;
  ResolveColourIds(frame);
  EXPECT_EQ(frame.kr, 0.2126F);
  EXPECT_EQ(frame.customPrimaries[0], 0.64F);
  EXPECT_EQ(frame.transfer, 0U);
}

TEST(Matrix, MatchesThePublishedMatrices) {
  const FrameDescriptor bt709 = Colourimetry();
  ExpectNear(PrimariesToXyzMatrix(bt709.customPrimaries),
             {{{0.41239F, 0.35758F, 0.18048F}, {0.21264F, 0.71517F, 0.07219F}, {0.01933F, 0.11919F, 0.95053F}}});
  ExpectNear(RgbToYuvMatrix(bt709.kr, bt709.kb),
             {{{0.2126F, 0.7152F, 0.0722F}, {-0.114572F, -0.385428F, 0.5F}, {0.5F, -0.454153F, -0.045847F}}});
  ExpectNear(
      GamutMatrix(bt709, Colourimetry(KRV_PRIMARIES_BT2020)),
      {{{0.627404F, 0.329283F, 0.043313F}, {0.069097F, 0.91954F, 0.011362F}, {0.016391F, 0.088013F, 0.895595F}}});

  FrameDescriptor bt601 = bt709;
  bt601.kr = 0.299F;
  bt601.kb = 0.114F;
  EXPECT_THAT(YuvToYuvMatrix(bt601, bt709)[0], Pointwise(FloatNear(1e-5F), Vector3{1, -0.11819F, -0.21269F}));
}

TEST(FixedPoint, ShiftsFillTheMultiplier) {
  const std::pair<float, int32_t> cases[] = {{0.5F, 15}, {1, 14}, {-1, 15}, {0.01F, 21}, {0, 127}, {4e4F, -1}};
  for (const auto& [value, shift] : cases) EXPECT_EQ(FixedPointShift(32767, -32768, value), shift) << value;

  const Matrix matrix{{{1, 0.5F, 0}, {-32769.0F / 32768, 32, 0}}};
  const FixedMatrix narrow = MatrixToFixedPoint(matrix, 8);
  EXPECT_THAT(narrow[0], ElementsAre(FieldsAre(16384, 7, 5, 16), FieldsAre(16384, 7, 6, 32), FieldsAre(0, 0, 7, 64)));
  EXPECT_EQ(narrow[1][0].coefficient, -32768);
  EXPECT_EQ(narrow[1][1].postShift, 0);
  EXPECT_THAT(MatrixToFixedPoint(matrix, 10)[0][0], FieldsAre(1 << 30, 15, 13, 4096));
}

TEST(FilterBank, NormalizeTapsWorksInwardAndAlwaysEnds) {
  struct Case {
    std::vector<int16_t> taps;
    int32_t target;
    std::vector<int16_t> expected;
  };
  Case cases[] = {
      {{10, 20, 30, 20, 10}, 87, {9, 20, 29, 20, 9}},
      {{10, 20, 30, 20, 10}, 93, {11, 21, 29, 21, 11}},
      {{0, 30, 0, 4}, 64, {0, 59, 0, 5}},
      {{0, 0, 0}, 32, {32, 0, 0}},
  };
  for (Case& c : cases) {
    NormalizeTaps(c.taps, c.target);
    EXPECT_EQ(c.taps, c.expected);
  }
}

TEST(FilterBank, RatioBanksHaveTheKnownTaps) {
  const RatioFilterBank up = BuildRatioFilterBank({2, 4, true, WindowCatmullRom, false, 0.5F, 0.5F});
  EXPECT_EQ(up.shift, 5);
  EXPECT_EQ(up.taps[0], (Taps{0, -2, 17, 17}));
  EXPECT_EQ(up.taps[1], (Taps{0, 0, 32, 0}));

  const RatioFilterBank down = BuildRatioFilterBank({2, 4, false, WindowCatmullRom, true, 0.5F, 0.5F});
  EXPECT_EQ(down.shift, 14);
  EXPECT_EQ(down.taps[0], (Taps{-1024, 9216, 9216, -1024}));
}

TEST(FilterBank, TapsOnZerosOfTheWindowGiveTheNearestOneAllTheWeight) {
  struct Case {
    RatioFilter filter;
    int phase;
    Taps taps;
    int32_t shift;
  };
  // Lanczos-3 on three taps leaves weights that cancel to a sum of almost nothing.
  const Case cases[] = {
      {{4, 4, false, WindowCatmullRom, false, 0, -0.5F}, 0, {32, 0, 0, 0}, 5},
      {{1, 3, true, WindowLanczos3, false, -0.5F, 0.495F}, 0, {0, 32, 0}, 5},
      {{8, 3, true, WindowLanczos3, false, 0.350994885F, 0.122168243F}, 3, {0, 0, 16}, 4},
  };
  for (const Case& c : cases) {
    const RatioFilterBank bank = BuildRatioFilterBank(c.filter);
    EXPECT_EQ(bank.taps[c.phase], c.taps) << c.filter.ratio;
    EXPECT_EQ(bank.shift, c.shift) << c.filter.ratio;
    const int phases = c.filter.perPhase ? c.filter.ratio : 1;
    for (int p = 0; p < phases; ++p) EXPECT_EQ(Sum(bank.taps[p]), 1 << bank.shift) << c.filter.ratio;
  }
}

TEST(FilterBank, EveryPhaseSumsToItsShiftForAnySiting) {
  for (uint32_t window = 0; window <= KRV_WINDOW_GAUSS_WIDE; ++window) {
    for (const int32_t ratio : {1, 2, 4, 8}) {
      for (int siting = 0; siting < 17 * 33; ++siting) {
        const RatioFilterBank bank =
            BuildRatioFilterBank({ratio, ratio == 1 ? 3 : 4, true, SelectWindow(window), siting % 2 == 0,
                                  siting / 17 / 16.0F - 0.5F, siting % 17 / 16.0F - 0.5F});
        ASSERT_GE(bank.shift, 1);
        for (int p = 0; p < ratio; ++p) ASSERT_EQ(Sum(bank.taps[p]), 1 << bank.shift) << window << " " << siting;
      }
    }
  }
}

TEST(FilterBank, ScalerBanksHaveTheKnownTaps) {
  int32_t first[3];
  Taps taps[3];
  Weights weights[3];
  EXPECT_EQ(BuildScalerFilterBank(3, 2, 8, first, taps, weights), 5);
  EXPECT_THAT(first, ElementsAre(-3, -2, -1));
  EXPECT_EQ(taps[1], (Taps{0, -4, 20, 20, -4, 0, 0, 0}));

  EXPECT_EQ(BuildScalerFilterBank(1, 2, 8, first, taps, weights), 6);
  EXPECT_EQ(first[0], -2);
  EXPECT_EQ(taps[0], (Taps{-4, 9, 27, 28, 9, -4, -2, 1}));
}

TEST(Curves, RgbTablesFollowTheirCurves) {
  std::vector<float> table(65536);
  BuildDecodeCurve(table.data(), 256, RgbCurve::Srgb);
  EXPECT_NEAR(table[10], 0.0030353, 1e-7);
  EXPECT_NEAR(table[128], 0.21586, 1e-5);
  EXPECT_EQ(table[255], 1);
  BuildDecodeCurve(table.data(), 256, RgbCurve::Power22);
  EXPECT_NEAR(table[128], 0.21952, 1e-5);

  BuildEncodeCurve(table.data(), 65536, RgbCurve::Srgb, 16, 235, 255);
  EXPECT_EQ(table.front(), 16);
  EXPECT_NEAR(table[32768], 187.517, 1e-3);
  EXPECT_EQ(table.back(), 235);
}

TEST(Curves, CinemaTablesReachPastWhiteButNotPastTheDepth) {
  static_assert(XyzEncodeEntries(256) == 278 && XyzEncodeEntries(65536) == 71502);
  std::vector<float> exact(XyzEncodeEntries(4096));
  std::vector<uint16_t> words(exact.size());
  BuildXyzEncodeCurve(exact.data(), words.data(), 4096, 48, 4095);
  EXPECT_NEAR(exact[4095], 3960.04, 0.01);
  EXPECT_EQ(words.back(), 4095);

  BuildXyzEncodeCurve(exact.data(), words.data(), 4096, 100, 65535);
  EXPECT_EQ(exact.back(), 65535);
  EXPECT_EQ(words.back(), 65535);

  BuildXyzDecodeCurve(exact.data(), 4096, 48);
  EXPECT_NEAR(exact[4095], 71501.4, 0.1);
}

}  // namespace
}  // namespace krv::test
