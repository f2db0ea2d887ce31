/*
 * Checks the colour mathematics against numbers from outside the library: chromaticities and luma
 * weights of the standards, published matrices, and window formulas written out again here. The
 * tests follow the order of the work, from ids resolved into a frame descriptor, through the
 * matrices built from it and their fixed-point form, to filter taps and transfer curves. For
 * filters the recurring rule is that the integer taps of a phase add up to exactly 1 << shift, so
 * that a flat area keeps its level. Where rounding or clamping decides a result, the expected
 * numbers are exact.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <numbers>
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
using testing::ElementsAreArray;
using testing::FieldsAre;
using testing::FloatNear;
using testing::Pointwise;

// Compares row by row and prints the row's index on failure. The tolerance suits references that
// are given to five or six decimals.
void ExpectNear(const Matrix& actual, const Matrix& expected) {
  for (size_t r = 0; r < actual.size(); ++r) EXPECT_THAT(actual[r], Pointwise(FloatNear(1e-5F), expected[r])) << r;
}

// Adds the whole array, including entries past the taps in use, so stray values there would show
// up in the sum.
int32_t Sum(const Taps& taps) { return std::accumulate(taps.begin(), taps.end(), 0); }

// The windows as they are published, written apart from the library's own.

// The two-parameter family of cubics: B = 0, C = 1/2 is Catmull-Rom's spline, B = C = 1/3 Mitchell and Netravali's.
double Cubic(double b, double c, double x) {
  // Expects x as a distance, zero or more. Catmull-Rom gives 6/6 = 1 at 0 and 0 at 1; Mitchell
  // gives 8/9 and 1/18, with both pieces agreeing at 1.
  if (x < 1) return ((12 - 9 * b - 6 * c) * x * x * x + (-18 + 12 * b + 6 * c) * x * x + (6 - 2 * b)) / 6;
  if (x < 2)
    return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x - (12 * b + 48 * c) * x + (8 * b + 24 * c)) / 6;
  return 0;
}

// A box two samples wide, smoothed by the linear window: half the linear window's area between x - 1 and x + 1.
double Quadratic(double x) {
  // Runs from 0 at t = -1 through 1/2 at 0 to 1 at t = 1. The window at x = 0 is therefore (1 - 0)
  // / 2 = 0.5, at x = 1 it is (1 - 0.5) / 2 = 0.25, and from x = 2 on it is 0.
  const auto area = [](double t) {  // of the linear window up to t
    if (t < -1) return 0.0;
    if (t < 0) return (1 + t) * (1 + t) / 2;
    return t < 1 ? 1 - (1 - t) * (1 - t) / 2 : 1.0;
  };
  return (area(x + 1) - area(x - 1)) / 2;
}

// The limit at 0 is written out, since the quotient would be 0 / 0 there.
double Sinc(double x) { return x == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x); }

// Only the upper end is cut off, so callers must pass the absolute distance.
double Lanczos(double lobes, double x) { return x < lobes ? Sinc(x) * Sinc(x / lobes) : 0; }

// The bell that falls to half its height at `half` samples.
double Gauss(double half, double x) { return std::exp(-std::numbers::ln2 * (x / half) * (x / half)); }

TEST(ColourIds, CustomValuesStayAndAllOthersAreReplaced) {
  FrameDescriptor frame{};
  frame.matrix = KRV_MATRIX_CUSTOM;
  frame.primaries = KRV_PRIMARIES_CUSTOM;
  frame.kr = frame.customPrimaries[0] = 0.25F;
  // A transfer id of 9 is kept, whereas the 6 further down becomes 0.
  frame.transfer = 9;
  ResolveColourIds(frame);
  EXPECT_EQ(frame.kr, 0.25F);
  EXPECT_EQ(frame.customPrimaries[0], 0.25F);
  EXPECT_EQ(frame.transfer, 9U);

  // The same frame is used again, so the custom 0.25 values have to be overwritten. Matrix 5 and
  // primaries 9 both resolve to BT.709.
  frame.matrix = 5;
  frame.primaries = 9;
  frame.transfer = 6;
  ResolveColourIds(frame);
  EXPECT_EQ(frame.kr, 0.2126F);
  EXPECT_EQ(frame.customPrimaries[0], 0.64F);
  EXPECT_EQ(frame.transfer, 0U);
}

TEST(ColourIds, EveryPrimariesIdWritesTheChromaticitiesOfItsStandard) {
  struct Case {
    uint32_t primaries;
    const char* standard;
    std::array<float, 8> chromaticities;  // xR, yR, xG, yG, xB, yB, xW, yW
  };
  const Case cases[] = {
      {KRV_PRIMARIES_BT709, "ITU-R BT.709", {0.640F, 0.330F, 0.300F, 0.600F, 0.150F, 0.060F, 0.3127F, 0.3290F}},
      // Illuminant C to four places, where the standard writes 0.310, 0.316.
      {KRV_PRIMARIES_BT470M, "ITU-R BT.470 System M", {0.67F, 0.33F, 0.21F, 0.71F, 0.14F, 0.08F, 0.3101F, 0.3161F}},
      // D65 to four places, as ITU-R BT.601 gives it for 625 lines, where this standard writes 0.313, 0.329.
      {KRV_PRIMARIES_BT470BG, "ITU-R BT.470 System B, G", {0.64F, 0.33F, 0.29F, 0.60F, 0.15F, 0.06F, 0.3127F, 0.3290F}},
      {KRV_PRIMARIES_SMPTE170M, "SMPTE ST 170", {0.630F, 0.340F, 0.310F, 0.595F, 0.155F, 0.070F, 0.3127F, 0.3290F}},
      {KRV_PRIMARIES_BT2020, "ITU-R BT.2020", {0.708F, 0.292F, 0.170F, 0.797F, 0.131F, 0.046F, 0.3127F, 0.3290F}},
      {KRV_PRIMARIES_DCI_P3, "SMPTE RP 431-2", {0.680F, 0.320F, 0.265F, 0.690F, 0.150F, 0.060F, 0.314F, 0.351F}},
      {KRV_PRIMARIES_P3_D65, "SMPTE EG 432-1", {0.680F, 0.320F, 0.265F, 0.690F, 0.150F, 0.060F, 0.3127F, 0.3290F}},
      // The set that ITU-T H.273 lists under this name, as its code point 22.
      {KRV_PRIMARIES_EBU3213, "EBU Tech 3213-E", {0.630F, 0.340F, 0.295F, 0.605F, 0.155F, 0.077F, 0.3127F, 0.3290F}},
      {9, "ITU-R BT.709", {0.640F, 0.330F, 0.300F, 0.600F, 0.150F, 0.060F, 0.3127F, 0.3290F}},
      {UINT32_MAX, "ITU-R BT.709", {0.640F, 0.330F, 0.300F, 0.600F, 0.150F, 0.060F, 0.3127F, 0.3290F}},
  };
  for (const Case& c : cases) {
    // Starts from zeros, so values that were not written cannot pass for a standard's.
    FrameDescriptor frame{};
    frame.primaries = c.primaries;
    ResolveColourIds(frame);
    EXPECT_THAT(frame.customPrimaries, ElementsAreArray(c.chromaticities)) << c.primaries << " " << c.standard;
  }
}

TEST(ColourIds, EveryMatrixIdWritesTheLumaWeightsOfItsStandard) {
  struct Case {
    uint32_t matrix;
    const char* standard;
    // The green weight is not stored, as the three add up to one: for BT.709 it is 1 - 0.2126 -
    // 0.0722 = 0.7152.
    float kr, kb;
  };
  const Case cases[] = {
      {KRV_MATRIX_BT709, "ITU-R BT.709", 0.2126F, 0.0722F},
      // Worked out from the primaries of BT.470 System M and the four-place illuminant C above; the standard rounds
      // them to 0.299 and 0.114.
      {KRV_MATRIX_BT601, "ITU-R BT.601", 0.2991F, 0.1145F},
      // Worked out from the standard's own primaries, those of SMPTE ST 170, with D65 to four places; the standard
      // rounds them to 0.212 and 0.087.
      {KRV_MATRIX_SMPTE240M, "SMPTE 240M", 0.2124F, 0.0866F},
      {KRV_MATRIX_BT2020, "ITU-R BT.2020", 0.2627F, 0.0593F},
      {KRV_MATRIX_FCC, "FCC 47 CFR 73.682", 0.30F, 0.11F},
      {5, "ITU-R BT.709", 0.2126F, 0.0722F},
      {7, "ITU-R BT.709", 0.2126F, 0.0722F},
      {UINT32_MAX, "ITU-R BT.709", 0.2126F, 0.0722F},
  };
  for (const Case& c : cases) {
    FrameDescriptor frame{};
    frame.matrix = c.matrix;
    ResolveColourIds(frame);
    // Compared exactly, so 0.299 in place of 0.2991 for BT.601 would fail.
    EXPECT_EQ(frame.kr, c.kr) << c.matrix << " " << c.standard;
    EXPECT_EQ(frame.kb, c.kb) << c.matrix << " " << c.standard;
  }
}

TEST(Matrix, MatchesThePublishedMatrices) {
  const FrameDescriptor bt709 = Colourimetry();
  // The middle row gives luminance: it is the BT.709 luma weights before they are rounded to four
  // places.
  ExpectNear(PrimariesToXyzMatrix(bt709.customPrimaries),
             {{{0.41239F, 0.35758F, 0.18048F}, {0.21264F, 0.71517F, 0.07219F}, {0.01933F, 0.11919F, 0.95053F}}});
  // The chroma rows are scaled to peak at 0.5. The first entry of the second row is -0.5 * 0.2126
  // / (1 - 0.0722) = -0.114572.
  ExpectNear(RgbToYuvMatrix(bt709.kr, bt709.kb),
             {{{0.2126F, 0.7152F, 0.0722F}, {-0.114572F, -0.385428F, 0.5F}, {0.5F, -0.454153F, -0.045847F}}});
  // Each row adds up to one within rounding, so white stays white when the gamut changes.
  ExpectNear(
      GamutMatrix(bt709, Colourimetry(KRV_PRIMARIES_BT2020)),
      {{{0.627404F, 0.329283F, 0.043313F}, {0.069097F, 0.91954F, 0.011362F}, {0.016391F, 0.088013F, 0.895595F}}});

  FrameDescriptor bt601 = bt709;
  // The rounded weights of the standard, not the 0.2991 and 0.1145 that the id resolves to,
  // because the reference row is based on them.
  bt601.kr = 0.299F;
  bt601.kb = 0.114F;
  // Only the new luma row is checked. It keeps Y whole and corrects it by both chroma values,
  // since the two standards weigh red and blue differently.
  EXPECT_THAT(YuvToYuvMatrix(bt601, bt709)[0], Pointwise(FloatNear(1e-5F), Vector3{1, -0.11819F, -0.21269F}));
}

TEST(FixedPoint, ShiftsFillTheMultiplier) {
  // The expected shift is the largest that keeps the scaled value in range. 0.5 becomes 16384 at
  // 15 and would be 32768 at 16; -1 may go one further than 1 because -32768 still fits; 40000 has
  // to be halved, hence -1. Zero fits at any shift and gets 127.
  const std::pair<float, int32_t> cases[] = {{0.5F, 15}, {1, 14}, {-1, 15}, {0.01F, 21}, {0, 127}, {4e4F, -1}};
  for (const auto& [value, shift] : cases) EXPECT_EQ(FixedPointShift(32767, -32768, value), shift) << value;

  const Matrix matrix{{{1, 0.5F, 0}, {-32769.0F / 32768, 32, 0}}};
  const FixedMatrix narrow = MatrixToFixedPoint(matrix, 8);
  // The numbers hang together: 1 is stored as 16384, a shift of 14, and 14 + 7 - 16 = 5 is left to
  // shift out, with 16 as half of 1 << 5 for rounding. For 0.5 the shift is 15, which leaves 6 and
  // 32.
  EXPECT_THAT(narrow[0], ElementsAre(FieldsAre(16384, 7, 5, 16), FieldsAre(16384, 7, 6, 32), FieldsAre(0, 0, 7, 64)));
  // Scaled by 1 << 15 the value is -32769, one below the range. It is held at -32768, where a
  // 16-bit wrap would flip it to 32767.
  EXPECT_EQ(narrow[1][0].coefficient, -32768);
  // 32 is stored with a shift of 9, and 9 + 7 - 16 leaves nothing to shift out.
  EXPECT_EQ(narrow[1][1].postShift, 0);
  // At depth 10 the coefficients are wider: 30 + 15 - 32 = 13, and 4096 is half of 1 << 13.
  EXPECT_THAT(MatrixToFixedPoint(matrix, 10)[0][0], FieldsAre(1 << 30, 15, 13, 4096));
}

TEST(FilterBank, NormalizeTapsWorksInwardAndAlwaysEnds) {
  struct Case {
    std::vector<int16_t> taps;
    int32_t target;
    std::vector<int16_t> expected;
  };
  // The first taps add up to 90. For 93 the outer pair and the next each gain one, four in all,
  // and the middle gives one back, which keeps the filter symmetric. Zero taps stay zero while
  // another can take the difference; if all are zero, the first receives the whole target.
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
  // Phase 0 lies halfway between samples. At distances 2.5, 1.5, 0.5 and 0.5 the window gives 0,
  // -1/16, 9/16 and 9/16, together 17/16; scaled so that they add up to 32, they round to 0, -2,
  // 17 and 17.
  EXPECT_EQ(up.taps[0], (Taps{0, -2, 17, 17}));
  // Phase 1 falls on a sample, where the other taps meet zeros of the window.
  EXPECT_EQ(up.taps[1], (Taps{0, 0, 32, 0}));

  const RatioFilterBank down = BuildRatioFilterBank({2, 4, false, WindowCatmullRom, true, 0.5F, 0.5F});
  EXPECT_EQ(down.shift, 14);
  // The same window centred on its four taps: -1/16 and 9/16 of 16384, which come out whole.
  EXPECT_EQ(down.taps[0], (Taps{-1024, 9216, 9216, -1024}));
}

TEST(FilterBank, EveryWindowWeighsItsTapsByItsPublishedFormula) {
  struct Case {
    WindowFunction window;
    const char* name;
    WindowFunction formula;
  };
  const WindowFunction catmullRom = [](double x) { return Cubic(0, 0.5, x); };
  const Case cases[] = {
      {SelectWindow(KRV_WINDOW_CATMULL_ROM), "Catmull-Rom", catmullRom},
      {SelectWindow(KRV_WINDOW_LANCZOS2), "Lanczos-2", [](double x) { return Lanczos(2, x); }},
      {SelectWindow(KRV_WINDOW_MITCHELL), "Mitchell", [](double x) { return Cubic(1.0 / 3, 1.0 / 3, x); }},
      {SelectWindow(KRV_WINDOW_QUADRATIC), "quadratic", Quadratic},
      {SelectWindow(KRV_WINDOW_GAUSS_NARROW), "narrow Gauss",
       [](double x) { return Gauss(std::numbers::sqrt2 / 2, x); }},
      {SelectWindow(KRV_WINDOW_GAUSS_WIDE), "wide Gauss", [](double x) { return Gauss(4.0 / 3, x); }},
      {SelectWindow(6), "Catmull-Rom for the first unknown id", catmullRom},
      {SelectWindow(UINT32_MAX), "Catmull-Rom for the last unknown id", catmullRom},
      {WindowLanczos3, "Lanczos-3, which the scaler takes whatever the id", [](double x) { return Lanczos(3, x); }},
  };
  // Six taps a sample apart, placed a quarter of the way between two samples and then on one: together they reach
  // both pieces of every piecewise window, the joint between them and the end of its support.
  constexpr int kCount = 6;
  for (const Case& c : cases) {
    for (const double x0 : {-2.25, -2.0}) {
      std::array<double, kCount> expected;
      // The formulas take distances, while the taps lie on both sides of the centre.
      for (size_t k = 0; k < expected.size(); ++k) expected[k] = c.formula(std::abs(x0 + static_cast<double>(k)));
      // The library's weights add up to one, so the formulas are divided by their sum and their
      // own height does not matter.
      const double sum = std::accumulate(expected.begin(), expected.end(), 0.0);
      const Weights weights = ComputePhaseTaps(kCount, c.window, x0, 1, false).weights;
      for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(weights[k], expected[k] / sum, 1e-6) << c.name << " " << x0 << " " << k;
    }
  }
}

TEST(FilterBank, TapsOnZerosOfTheWindowGiveTheNearestOneAllTheWeight) {
  struct Case {
    RatioFilter filter;
    // The phase whose weights vanish or cancel; the sums below are checked for the others too.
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
  // Dividing by a sum near zero would give wild taps. One tap takes the full weight instead, which
  // is 32 at shift 5 and 16 at shift 4.
  for (const Case& c : cases) {
    const RatioFilterBank bank = BuildRatioFilterBank(c.filter);
    EXPECT_EQ(bank.taps[c.phase], c.taps) << c.filter.ratio;
    EXPECT_EQ(bank.shift, c.shift) << c.filter.ratio;
    // Without perPhase there is a single set of taps, whatever the ratio.
    const int phases = c.filter.perPhase ? c.filter.ratio : 1;
    for (int p = 0; p < phases; ++p) EXPECT_EQ(Sum(bank.taps[p]), 1 << bank.shift) << c.filter.ratio;
  }
}

TEST(FilterBank, EveryPhaseSumsToItsShiftForAnySiting) {
  for (uint32_t window = 0; window <= KRV_WINDOW_GAUSS_WIDE; ++window) {
    for (const int32_t ratio : {1, 2, 4, 8}) {
      // Walks a grid in steps of 1/16: siting / 17 runs from 0 to 32 and gives -0.5 to 1.5, siting
      // % 17 runs from 0 to 16 and gives -0.5 to 0.5. The first division has to stay an integer
      // one.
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
  // The middle of three outputs from two samples lies at 1.5 * 2 / 3 - 0.5 = 0.5. With a first
  // index of -2, samples 0 and 1 are entries 2 and 3, and they share the weight equally.
  EXPECT_EQ(taps[1], (Taps{0, -4, 20, 20, -4, 0, 0, 0}));

  EXPECT_EQ(BuildScalerFilterBank(1, 2, 8, first, taps, weights), 6);
  EXPECT_EQ(first[0], -2);
  // Halving stretches the window to twice its width, so more taps carry weight. They add up to 64,
  // which is 1 << 6.
  EXPECT_EQ(taps[0], (Taps{-4, 9, 27, 28, 9, -4, -2, 1}));
}

TEST(Curves, RgbTablesFollowTheirCurves) {
  std::vector<float> table(65536);
  BuildDecodeCurve(table.data(), 256, RgbCurve::Srgb);
  // 10 / 255 is still on the straight part of the sRGB curve, so this is 10 / 255 / 12.92.
  EXPECT_NEAR(table[10], 0.0030353, 1e-7);
  EXPECT_NEAR(table[128], 0.21586, 1e-5);
  EXPECT_EQ(table[255], 1);
  BuildDecodeCurve(table.data(), 256, RgbCurve::Power22);
  EXPECT_NEAR(table[128], 0.21952, 1e-5);

  BuildEncodeCurve(table.data(), 65536, RgbCurve::Srgb, 16, 235, 255);
  EXPECT_EQ(table.front(), 16);
  // The range clamps and does not rescale: the curve gives 0.73536 here, times 255 is 187.517,
  // whereas squeezing it into 16 to 235 would give about 177.
  EXPECT_NEAR(table[32768], 187.517, 1e-3);
  EXPECT_EQ(table.back(), 235);
}

TEST(Curves, CinemaTablesReachPastWhiteButNotPastTheDepth) {
  static_assert(XyzEncodeEntries(256) == 278 && XyzEncodeEntries(65536) == 71502);
  // The table has more than 4096 entries, because linear values may exceed white.
  std::vector<float> exact(XyzEncodeEntries(4096));
  std::vector<uint16_t> words(exact.size());
  BuildXyzEncodeCurve(exact.data(), words.data(), 4096, 48, 4095);
  // Entry 4095 is white, which encodes to 4095 * (48 / 52.37) ^ (1 / 2.6). The entries after it go
  // on rising until the maximum code stops them.
  EXPECT_NEAR(exact[4095], 3960.04, 0.01);
  EXPECT_EQ(words.back(), 4095);

  BuildXyzEncodeCurve(exact.data(), words.data(), 4096, 100, 65535);
  // At 100 the last entries would pass full scale. Both tables stop at 65535, the most that a
  // 16-bit word holds.
  EXPECT_EQ(exact.back(), 65535);
  EXPECT_EQ(words.back(), 65535);

  BuildXyzDecodeCurve(exact.data(), 4096, 48);
  // The highest code decodes to 65535 * 52.37 / 48, beyond white. Its whole part, 71501, is the
  // last index of a table with the 71502 entries asserted above.
  EXPECT_NEAR(exact[4095], 71501.4, 0.1);
}

}  // namespace
}  // namespace krv::test
