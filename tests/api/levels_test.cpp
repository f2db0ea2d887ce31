// Black, white and neutral chroma through a change of range or depth, in every lane, at every kernel level and on any
// number of threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "support/frames.h"

namespace krv::test {
namespace {

using Triple = std::array<double, 3>;  // Y, U, V or R, G, B or X, Y, Z

struct Side {
  KRVFormat format;
  bool limited;
  Triple samples;
};

constexpr uint32_t kWidth = 48;  // whole groups of every format, and whole kernel steps with some to spare
constexpr uint32_t kHeight = 16;

std::vector<TransformOptions> EveryWay() {
  std::vector<TransformOptions> ways;
  for (const uint32_t lane : {0U, uint32_t{KRV_preferFloat}}) {
    for (const uint32_t kernels : {0U, uint32_t{KRV_noSse2Kernels | KRV_noSse41Kernels | KRV_noAvx2Kernels}}) {
      for (const int32_t threads : {1, 4}) {
        TransformOptions options{};
        options.flags = lane | kernels;
        options.threads = threads;
        ways.push_back(options);
      }
    }
  }
  return ways;
}

Frame Uniform(const Side& side) {
  Frame frame(side.format, kWidth, kHeight);
  frame.Limited(side.limited).Paint([&](int c, uint32_t, uint32_t) { return side.samples[c]; });
  return frame;
}

// Every sample of the frame, or the first that differs from `expected`.
testing::AssertionResult IsUniform(const Frame& frame, const Triple& expected) {
  for (int c = 0; c < 3 && frame.Stores(c); ++c) {
    for (uint32_t y = 0; y < frame.Height(c); ++y) {
      for (uint32_t x = 0; x < frame.Width(c); ++x) {
        if (frame.Sample(c, x, y) != expected[c]) {
          return testing::AssertionFailure() << "component " << c << " at " << x << ", " << y << " is "
                                             << frame.Sample(c, x, y) << ", not " << expected[c];
        }
      }
    }
  }
  return testing::AssertionSuccess();
}

TEST(Levels, KeepBlackWhiteAndNeutralChromaAcrossRangesAndDepths) {
  const std::vector<std::pair<Side, Side>> cases{
      // Limited to limited: the exact power-of-two scale, either way.
      {{YV24, true, {16, 128, 128}}, {W410, true, {64, 512, 512}}},
      {{YV24, true, {235, 240, 16}}, {W410, true, {940, 960, 64}}},
      {{YV24, true, {16, 128, 240}}, {W416, true, {4096, 32768, 61440}}},
      {{YV24, true, {235, 16, 128}}, {W416, true, {60160, 4096, 32768}}},
      {{W410, true, {64, 512, 960}}, {YV24, true, {16, 128, 240}}},
      {{W410, true, {940, 960, 64}}, {YV24, true, {235, 240, 16}}},
      // Full to limited and back: black and white stay, and so does neutral chroma.
      {{YV24, false, {0, 128, 0}}, {W410, true, {64, 512, 64}}},
      {{YV24, false, {255, 128, 255}}, {W410, true, {940, 512, 957}}},
      {{W410, true, {64, 512, 64}}, {W410, false, {0, 512, 0}}},
      {{W410, true, {940, 512, 960}}, {W410, false, {1023, 512, 1023}}},
      {{W410, false, {0, 512, 0}}, {W410, true, {64, 512, 64}}},
      // Full-range chroma spans neutral +- 2^(depth - 1), of which the top code falls one short.
      {{W410, false, {1023, 512, 1023}}, {W410, true, {940, 512, 959}}},
      {{YV24, true, {16, 128, 128}}, {W416, false, {0, 32768, 32768}}},
      {{YV24, true, {235, 128, 128}}, {W416, false, {65535, 32768, 32768}}},
      // Through the curve of X'Y'Z' black stays black, and in floats neutral chroma stays 0.
      {{W410, true, {64, 512, 512}}, {PXY10, false, {0, 0, 0}}},
      {{VUYA, true, {16, 128, 128}}, {PXY16, false, {0, 0, 0}}},
      {{YV24, true, {16, 128, 128}}, {Y32F, true, {0, 0, 0}}},
  };
  const Context context;
  for (const auto& [from, to] : cases) {
    const Frame source = Uniform(from);
    Frame destination(to.format, kWidth, kHeight);
    destination.Limited(to.limited);
    for (const TransformOptions& options : EveryWay()) {
      ASSERT_EQ(context.Transform(destination, source, options), KRV_OK);
      EXPECT_TRUE(IsUniform(destination, to.samples))
          << source.Model().Name() << " to " << destination.Model().Name() << " with flags " << options.flags << " on "
          << options.threads << " threads";
    }
  }
}

TEST(Levels, WideningLimitedRangeLosesNothing) {
  const uint32_t codes = 240 - 16 + 1;
  Frame bytes(YV24, codes, kHeight), words(W410, codes, kHeight), back(YV24, codes, kHeight);
  bytes.Limited().Paint([](int c, uint32_t x, uint32_t) { return 16 + std::min(x, c == 0 ? 235U - 16 : x); });
  words.Limited();
  back.Limited();
  const Context context;
  for (const TransformOptions& options : EveryWay()) {
    ASSERT_EQ(context.Transform(words, bytes, options), KRV_OK);
    ASSERT_EQ(context.Transform(back, words, options), KRV_OK);
    EXPECT_EQ(back.Bytes(), bytes.Bytes()) << "flags " << options.flags << " on " << options.threads << " threads";
  }
}

// Y32F is written from 16 bits and read at the depth of the other side, or at 16 bits where the range changes, and a
// host may keep frames in it between steps, in either range.
TEST(Levels, EveryCodeWithinItsLevelsSurvivesY32FOfEitherRange) {
  const Context context;
  for (const KRVFormat format : {YV24, W409, W410, W411, W412, W413, W414, W415, W416}) {
    for (const bool limited : {true, false}) {
      const int depth = ModelOf(format).depth;
      const double unit = std::ldexp(1, depth - 8);
      const double black = limited ? 16 * unit : 0;
      const double top = std::ldexp(1, depth) - 1;
      const double lumaWhite = limited ? 235 * unit : top;
      const double chromaWhite = limited ? 240 * unit : top;
      const auto codes = static_cast<uint32_t>(chromaWhite - black + 1);
      Frame codesFrame(format, codes, 2), back(format, codes, 2);
      codesFrame.Limited(limited).Paint([&](int c, uint32_t x, uint32_t) {
        if (c == 0) return std::min(black + x, lumaWhite);
        return c == 1 ? black + x : chromaWhite - x;
      });
      back.Limited(limited);
      for (const bool floatsLimited : {true, false}) {
        // Across ranges the codes pass the level maps at 16 bits, as through W416 of Y32F's range, and come back but
        // where those maps are not each other's inverse: at 16 bits, where full range has more codes than limited
        // range, and in full-range 14-bit chroma.
        const bool levelMapsLose = limited != floatsLimited && (depth == 16 || (depth == 14 && !limited));
        Frame floats(Y32F, codes, 2), words(W416, codes, 2), expected(format, codes, 2);
        floats.Limited(floatsLimited);
        words.Limited(floatsLimited);
        expected.Limited(limited);
        if (levelMapsLose) {
          ASSERT_EQ(context.Transform(words, codesFrame), KRV_OK);
          ASSERT_EQ(context.Transform(expected, words), KRV_OK);
          ASSERT_NE(expected.Bytes(), codesFrame.Bytes());
        }
        for (const TransformOptions& options : EveryWay()) {
          ASSERT_EQ(context.Transform(floats, codesFrame, options), KRV_OK);
          ASSERT_EQ(context.Transform(back, floats, options), KRV_OK);
          EXPECT_EQ(back.Bytes(), (levelMapsLose ? expected : codesFrame).Bytes())
              << back.Model().Name() << (limited ? " limited" : " full") << " through "
              << (floatsLimited ? "limited" : "full") << " Y32F with flags " << options.flags;
        }
      }
    }
  }
}

// Where the range changes, Y32F is read as the W416 of its own range would be, into any destination.
TEST(Levels, Y32FOfTheOtherRangeReadsAsSixteenBitCodes) {
  const Context context;
  for (const bool floatsLimited : {true, false}) {
    Frame floats(Y32F, kWidth, kHeight), words(W416, kWidth, kHeight);
    floats.Limited(floatsLimited).PaintNoise(7);
    words.Limited(floatsLimited);
    for (const KRVFormat to : {YV24, W410, W415, YV12, NV12, UYVY, v210, GRAY, AYUV, BGRA, RGB3, R24P, R30P, B32F, PXY8,
                               XYZ8, PXY12, XYZ12}) {
      Frame direct(to, kWidth, kHeight), throughWords(to, kWidth, kHeight);
      direct.Limited(!floatsLimited);
      throughWords.Limited(!floatsLimited);
      for (const TransformOptions& options : EveryWay()) {
        ASSERT_EQ(context.Transform(words, floats, options), KRV_OK);
        ASSERT_EQ(context.Transform(throughWords, words, options), KRV_OK);
        ASSERT_EQ(context.Transform(direct, floats, options), KRV_OK);
        EXPECT_EQ(direct.Bytes(), throughWords.Bytes())
            << (floatsLimited ? "limited" : "full") << " Y32F to " << direct.Model().Name() << " with flags "
            << options.flags << " on " << options.threads << " threads";
      }
    }
  }
}

TEST(Levels, LimitedBlackOfEveryYuvFormatIsXyzBlack) {
  const Context context;
  for (const ModelFormat& yuv : ModelFormats()) {
    if (yuv.space != Space::Yuv || yuv.isFloat) continue;
    const double unit = std::ldexp(1, yuv.depth - 8);
    const Frame source = Uniform({yuv.id, true, {16 * unit, 128 * unit, 128 * unit}});
    for (const ModelFormat& xyz : ModelFormats()) {
      if (xyz.space != Space::Xyz) continue;
      Frame destination(xyz.id, kWidth, kHeight);
      ASSERT_EQ(context.Transform(destination, source), KRV_OK);
      EXPECT_TRUE(IsUniform(destination, {0, 0, 0})) << yuv.Name() << " to " << xyz.Name();
    }
  }
}

// Where floats are converted, an infinity reads as the end of the range that lies its way, as any value beyond it does:
// 0 and 1, and -0.5 and 0.5 in Y32F's chroma. Copied into their own format, they are kept.
TEST(Levels, InfiniteFloatsReadAsTheEndsOfTheirRange) {
  const Triple within = {0.3, 0.1, 0.7};
  const Context context;
  for (const KRVFormat from : {B32F, Y32F}) {
    for (int c = 0; c < 3; ++c) {
      const bool isChroma = from == Y32F && c != 0;
      for (const double infinity : {HUGE_VAL, -HUGE_VAL}) {
        const double end = (infinity > 0 ? 1 : 0) - (isChroma ? 0.5 : 0);
        const auto sample = [&](double value) {
          return [&, value](int k, uint32_t, uint32_t) {
            return k == c ? value : within[k] - (from == Y32F && k != 0 ? 0.5 : 0);
          };
        };
        for (const bool limited : {false, true}) {
          Frame infinite(from, kWidth, kHeight), ends(from, kWidth, kHeight);
          infinite.Limited(limited).Paint(sample(infinity));
          ends.Limited(limited).Paint(sample(end));
          Frame copy(from, kWidth, kHeight);
          ASSERT_EQ(context.Transform(copy.Limited(limited), infinite), KRV_OK);
          EXPECT_EQ(copy.Bytes(), infinite.Bytes());
          for (const KRVFormat to : {YV24, W416, BGRA, R48P, XYZ12}) {
            Frame got(to, kWidth, kHeight), expected(to, kWidth, kHeight);
            for (const TransformOptions& options : EveryWay()) {
              ASSERT_EQ(context.Transform(got.Limited(limited), infinite, options), KRV_OK);
              ASSERT_EQ(context.Transform(expected.Limited(limited), ends, options), KRV_OK);
              EXPECT_EQ(got.Bytes(), expected.Bytes())
                  << infinite.Model().Name() << " component " << c << " at " << infinity << " to " << got.Model().Name()
                  << " with flags " << options.flags << (limited ? ", limited" : "");
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace krv::test
