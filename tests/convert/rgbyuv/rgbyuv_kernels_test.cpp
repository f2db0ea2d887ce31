// What the walk over the conversion table cannot show: unusual colour descriptions, and where exactly the float kernels
// part from their rows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "base/arithmetic.h"
#include "base/samples.h"
#include "convert/rgbyuv/conversion.h"
#include "convert/rgbyuv/yuv_to_rgb_params.h"

namespace krv::test::rgbyuv {
namespace {

constexpr KernelLevel kKernel = KernelLevel::Sse2;
constexpr int kPixels = 128;

// Three planes that start with the corners of the colour cube.
Bytes CornersAndNoise(int32_t depth, std::mt19937& random) {
  // Bit p of x selects black or full scale in plane p, so x = 5 sets the first and third planes to
  // the largest code and the second to 0. The remaining pixels are noise that includes the largest
  // code.
  constexpr int kCorners = 8;
  const int32_t largest = MaxCode(depth);
  Bytes planes(3 * kPixels * (IsDeep(depth) ? 2 : 1));
  for (int i = 0; i < 3 * kPixels; ++i) {
    const int x = i % kPixels;
    const uint32_t sample = x < kCorners ? (x >> (i / kPixels) & 1) * largest : random() % (largest + 1);
    IsDeep(depth) ? StoreSample<uint16_t>(planes.data(), i, sample) : StoreSample<uint8_t>(planes.data(), i, sample);
  }
  return planes;
}

// Pairs of an RGB side and a YUV side, whose coefficients range over every shift that the fixed-point lane has.
std::vector<std::pair<FrameDescriptor, FrameDescriptor>> UnusualColourimetries() {
  std::vector<std::pair<FrameDescriptor, FrameDescriptor>> pairs;
  for (const uint32_t primaries : {KRV_PRIMARIES_BT2020, KRV_PRIMARIES_DCI_P3}) {
    pairs.emplace_back(Colourimetry(primaries), Colourimetry(KRV_PRIMARIES_BT470M, KRV_MATRIX_BT2020));
  }
  pairs.emplace_back(Colourimetry(), WithLumaWeights(0.25F, 0.5F));
  pairs.emplace_back(Colourimetry(), WithLumaWeights(0.5F, 0));
  // The first pair shrinks Kb down to 0.9 * 2^-22. The second leaves green a weight of just
  // `small`, and as the way back to RGB divides by that weight, its coefficients for green grow
  // large.
  for (int exponent = -22; exponent < 0; ++exponent) {
    const float small = std::ldexp(0.9F, exponent);
    pairs.emplace_back(Colourimetry(), WithLumaWeights(0.4F, small));
    if (exponent > -16) pairs.emplace_back(Colourimetry(), WithLumaWeights(0.5F - small, 0.5F));
  }
  // A white point close to one primary of the YUV side makes the weights large.
  for (int exponent = -15; exponent < -1; ++exponent) {
    // With primaries at (1, 0), (0, 1) and (0, 0), white at (near, 0.5) gives red a share of near
    // / 0.5, which is 2^-14 for the smallest value. The second pair does the same to blue.
    const float near = std::ldexp(1.0F, exponent);
    pairs.emplace_back(Colourimetry(), WithPrimaries({1, 0, 0, 1, 0, 0, near, 0.5F}));
    pairs.emplace_back(Colourimetry(), WithPrimaries({1, 0, 0, 1, 0, 0, 0.5F - near, 0.5F}));
  }
  return pairs;
}

TEST(RgbYuvKernels, FixedLaneEqualsTheRowsForUnusualColourimetries) {
  std::mt19937 random(1);
  int compared = 0;
  for (const auto& [rgb, yuv] : UnusualColourimetries()) {
    for (const int depth : {8, 10, 16}) {
      // The 10-bit conversions clamp to limited levels, the others to the full range.
      const bool fullRange = depth != 10;
      const Conversion toYuv{kPlanarRgb[depth], kPlanarYuv444[depth], Lane::Fixed, fullRange, rgb, yuv};
      const Conversion toRgb{kPlanarYuv444[depth], kPlanarRgb[depth], Lane::Fixed, fullRange, yuv, rgb};
      for (const Conversion& conversion : {toYuv, toRgb}) {
        OwnedNode node;
        ASSERT_EQ(conversion.SetUp(node), Status::Ok);
        // Coefficients that do not fit the fixed-point lane move the stage to the float lane,
        // where kernel and row may differ.
        if (node.lane != Lane::Fixed) continue;
        const Bytes planes = CornersAndNoise(depth, random);
        ASSERT_EQ(conversion.Run(planes, kKernel), conversion.Run(planes)) << "case " << compared;
        ++compared;
      }
    }
  }
  // There are 69 pairs, each with three depths and two directions, so at most 414 comparisons. The
  // bound catches a change that sends too many of them to the float lane, where they would be
  // skipped unnoticed.
  EXPECT_GT(compared, 300);
}

TEST(RgbYuvKernels, FloatLaneRoundsTiesToEven) {
  // With these primaries the change of primaries is exact, and every coefficient has few bits.
  FrameDescriptor exact = WithPrimaries({1, 0, 0, 1, 0, 0, 0.25F, 0.5F});
  exact.kr = 0.5F;
  exact.kb = 0.25F;
  for (const int depth : {8, 16}) {
    const int32_t neutral = NeutralChroma(depth);
    const Conversion toYuv{kPlanarRgb[depth], kPlanarYuv444[depth], Lane::Float, true, exact, exact};
    // Kr 0.5 gives Y = 2.5 and V = 2.5 above neutral, both ties: the row rounds them up to 3, the
    // kernel to the even 2. U = -2.5 / 1.5 is no tie and gives -2 in both.
    EXPECT_EQ(toYuv.Of({5, 0, 0}), (Triple{3, neutral - 2, neutral + 3}));
    EXPECT_EQ(toYuv.Of({5, 0, 0}, kKernel), (Triple{2, neutral - 2, neutral + 2}));

    const Conversion toRgb{kPlanarYuv444[depth], kPlanarRgb[depth], Lane::Float, true, exact, exact};
    // Blue is 101 + 1.5 * 1 = 102.5, a tie again.
    EXPECT_EQ(toRgb.Of({101, neutral + 1, neutral})[kB], 103);
    EXPECT_EQ(toRgb.Of({101, neutral + 1, neutral}, kKernel)[kB], 102);
  }
}

TEST(RgbYuvKernels, GreenTakesItsVTermFirst) {
  const Conversion conversion{YV24, B32F, Lane::Float};
  const auto params = conversion.Coefficients<YuvRgbParams>();
  std::mt19937 random(2);
  const Bytes planes = CornersAndNoise(8, random);
  const Bytes pixels = conversion.Run(planes, kKernel);
  for (int x = 0; x < kPixels; ++x) {
    // Float addition depends on its order, so this sum has to add the V term before the U term to
    // match the kernel bit for bit. The V plane comes second.
    const float green =
        planes[x] + params.vToG * (planes[kPixels + x] - 128) + params.uToG * (planes[2 * kPixels + x] - 128);
    EXPECT_EQ(LoadSample<float>(pixels.data(), 4 * x + 1), Clamp(green, 0.0F, 255.0F) / 255);
  }
  // Some pixel must differ between kernel and row; otherwise the exact comparison above would not
  // tell them apart.
  EXPECT_NE(pixels, conversion.Run(planes));
}

TEST(RgbYuvKernels, FloatSamplesBecomeCodes) {
  using Limits = std::numeric_limits<float>;
  Bytes pixels;
  // The finite values in range fall near ties: 0.3, 0.9 and 0.5 scale to about 76.5, 229.5 and
  // 127.5 and end at the even codes. NaN becomes 0.
  for (const float grey :
       {0.3F, 0.9F, 1e10F, Limits::infinity(), -0.01F, -Limits::infinity(), Limits::quiet_NaN(), 0.5F}) {
    std::ranges::copy(BytesOf({grey, grey, grey, 0}), std::back_inserter(pixels));
  }
  Bytes luma = Conversion{B32F, YV24, Lane::Float}.Run(pixels, kKernel);
  // Keeps the first of three planes, the luma.
  luma.resize(luma.size() / 3);
  EXPECT_EQ(luma, (Bytes{76, 230, 255, 255, 0, 0, 0, 128}));
}

TEST(RgbYuvKernels, DeepResultsBeyondAnyIntegerKeepTheirSign) {
  // Green keeps a weight of about 6e-6, so chroma at either end moves it by some 5e9, beyond the
  // range of int32. The x86 conversion to int32 gives the same negative value for overflow on
  // either side, which would turn white into black.
  const Conversion conversion{
      .from = W416, .to = R48P, .lane = Lane::Float, .source = WithLumaWeights(0.5F, 0.499994F)};
  EXPECT_EQ(conversion.Of({30000, 0, 0}, kKernel)[kG], 65535);
  EXPECT_EQ(conversion.Of({30000, 65535, 65535}, kKernel)[kG], 0);
}

}  // namespace
}  // namespace krv::test::rgbyuv
