// The worst error of every 8-bit route between RGB and YUV 4:4:4 over all 2^24 triples, against the exact BT.709
// equations: the figures that the guide gives under accuracy, which must not drift from the code.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "support/frames.h"

namespace krv::test {
namespace {

constexpr double kKr = 0.2126, kKb = 0.0722, kKg = 1 - kKr - kKb;
constexpr uint32_t kSide = 4096;  // a 4096 x 4096 frame holds every triple once

using Triple = std::array<double, 3>;  // Y, Cb, Cr or R, G, B

// Worst errors in codes, over the nominal codes of the source and over all its codes. Every code of a full-range
// side is nominal.
struct Worst {
  double nominal = 0, all = 0;
};

struct Route {
  KRVFormat from;
  bool fromLimited;
  KRVFormat to;
  bool toLimited;
  Worst fixed, floating;
};

// Limited codes count 219 from black at 16, chroma 224 around 128; full codes 255, chroma 255 around 128.
struct Scale {
  double zero, span;
};

bool IsChroma(const Frame& frame, int c) { return frame.Model().space == Space::Yuv && c != 0; }

Scale ScaleOf(const Frame& frame, int c) {
  if (IsChroma(frame, c)) return {128, frame.IsLimited() ? 224.0 : 255.0};
  return frame.IsLimited() ? Scale{16, 219} : Scale{0, 255};
}

bool IsNominal(const Frame& frame, int c, double code) {
  return !frame.IsLimited() || (code >= 16 && code <= (IsChroma(frame, c) ? 240 : 235));
}

Triple Exact(Space from, const Triple& in) {
  if (from == Space::Yuv) {
    const double r = in[0] + 2 * (1 - kKr) * in[2], b = in[0] + 2 * (1 - kKb) * in[1];
    return {r, (in[0] - kKr * r - kKb * b) / kKg, b};
  }
  const double y = kKr * in[0] + kKg * in[1] + kKb * in[2];
  return {y, (in[2] - y) / (2 * (1 - kKb)), (in[0] - y) / (2 * (1 - kKr))};
}

// Component c of row y in any 8-bit 4:4:4 format, and the distance between its samples. It reaches into the row
// directly: Frame::Sample, for each of the 3 x 2^24 samples of 32 conversions, would make the test four times as long.
struct Samples {
  uint8_t* first;
  int step;

  Samples(const Frame& frame, int c, uint32_t y) {
    const ModelComponent& component = frame.Model().components[c];
    first = frame.Row(component.plane, y).data() + component.places[0].byte;
    step = component.groupBytes;
  }
  uint8_t& operator[](uint32_t x) const { return first[x * step]; }
};

Triple CodesAt(uint32_t x, uint32_t y) {
  const uint32_t i = y * kSide + x;
  return {double(i >> 16), double((i >> 8) & 255), double(i & 255)};
}

void PaintEveryTriple(const Frame& frame) {
  for (uint32_t y = 0; y < kSide; ++y) {
    const Samples samples[] = {{frame, 0, y}, {frame, 1, y}, {frame, 2, y}};
    for (uint32_t x = 0; x < kSide; ++x) {
      const Triple codes = CodesAt(x, y);
      for (int c = 0; c < 3; ++c) samples[c][x] = static_cast<uint8_t>(codes[c]);
    }
  }
}

// Counts only the components whose exact value lies within the destination's range: the others are clipped. The
// equations are linear, so each exact code is a sum of one term for each source code; the sums are kept in integers of
// 2^-16 codes, so that the loop over a run of 256 pixels is vectorised.
Worst Measure(const Frame& destination, const Frame& source) {
  constexpr int kFractionBits = 16;
  constexpr double kUnit = 1 << kFractionBits;
  int32_t terms[3][3][256];  // [c][k][code]: the share of source component k in component c
  int32_t nominal[3][256];   // 1 for a nominal code, else 0
  for (int k = 0; k < 3; ++k) {
    for (int code = 0; code < 256; ++code) {
      Triple fractions{};
      fractions[k] = (code - ScaleOf(source, k).zero) / ScaleOf(source, k).span;
      const Triple exact = Exact(source.Model().space, fractions);
      for (int c = 0; c < 3; ++c) terms[c][k][code] = std::lround(kUnit * ScaleOf(destination, c).span * exact[c]);
      nominal[k][code] = IsNominal(source, k, code) ? 1 : 0;
    }
  }
  int32_t all = 0, ofNominal = 0;
  for (int c = 0; c < 3; ++c) {
    const bool chroma = IsChroma(destination, c);
    const int32_t low = kUnit * (destination.IsLimited() ? 16 : 0);
    const int32_t high = kUnit * (destination.IsLimited() ? (chroma ? 240 : 235) : 255);
    for (uint32_t y = 0; y < kSide; ++y) {
      const Samples samples(destination, c, y);
      const uint32_t first = y >> 4;
      for (uint32_t run = 0; run < kSide / 256; ++run) {
        const uint32_t second = (y & 15) << 4 | run;
        const int32_t base = kUnit * ScaleOf(destination, c).zero + terms[c][0][first] + terms[c][1][second];
        int32_t got[256];
        const uint8_t* from = &samples[run * 256];
        for (uint32_t third = 0; third < 256; ++third) got[third] = from[third * samples.step] << kFractionBits;
        int32_t runAll = 0, runNominal = 0;
        for (uint32_t third = 0; third < 256; ++third) {
          const int32_t code = base + terms[c][2][third];
          const int32_t error = code < low || code > high ? 0 : std::abs(got[third] - code);
          runAll = std::max(runAll, error);
          runNominal = std::max(runNominal, error * nominal[2][third]);
        }
        all = std::max(all, runAll);
        if (nominal[0][first] * nominal[1][second] != 0) ofNominal = std::max(ofNominal, runNominal);
      }
    }
  }
  return {ofNominal / kUnit, all / kUnit};
}

TEST(Accuracy, WorstErrorOfEveryRangeRouteIsTheGuidesFigure) {
#ifdef KRV_SANITIZED
  GTEST_SKIP() << "32 conversions of 2^24 pixels take too long under a sanitizer";
#endif
  const Route routes[] = {
      // The matrix runs between the source's sides, treating limited chroma's 224 codes like luma's 219...
      {YV24, true, R24P, true, {4.88, 5.78}, {4.88, 5.78}},
      {YV24, true, R24P, false, {6.18, 7.01}, {6.18, 7.01}},
      {YV24, false, R24P, true, {0.97, 0.97}, {0.96, 0.96}},
      {YV24, false, R24P, false, {0.51, 0.51}, {0.50, 0.50}},
      {R24P, true, YV24, true, {3.18, 3.18}, {3.00, 3.00}},
      {R24P, true, YV24, false, {4.09, 4.10}, {3.84, 3.84}},
      {R24P, false, YV24, true, {1.42, 1.42}, {1.20, 1.20}},
      {R24P, false, YV24, false, {0.86, 0.86}, {0.50, 0.50}},
      {BGRA, true, YV24, true, {3.18, 3.18}, {3.00, 3.00}},
      {BGRA, true, YV24, false, {4.09, 4.10}, {3.84, 3.84}},
      {BGRA, false, YV24, true, {1.42, 1.42}, {1.20, 1.20}},
      {BGRA, false, YV24, false, {0.86, 0.86}, {0.50, 0.50}},
      // ...except YUV packed straight into RGB, which takes the destination's: a change of range comes first, and
      // clips codes beyond the nominal ones.
      {YV24, true, BGRA, true, {4.88, 5.78}, {4.88, 5.78}},
      {YV24, true, BGRA, false, {2.80, 28.17}, {2.80, 28.17}},
      {YV24, false, BGRA, true, {6.59, 6.59}, {6.59, 6.59}},
      {YV24, false, BGRA, false, {0.51, 0.51}, {0.50, 0.50}},
  };
  const Context context;
  const KRVFormat formats[] = {YV24, BGRA, R24P};
  std::vector<Frame> sources, destinations;
  sources.reserve(std::size(formats));
  destinations.reserve(std::size(formats));
  for (const KRVFormat format : formats) {
    PaintEveryTriple(sources.emplace_back(format, kSide, kSide));
    destinations.emplace_back(format, kSide, kSide);
  }
  const auto indexOf = [&](KRVFormat format) {
    return std::find(std::begin(formats), std::end(formats), format) - formats;
  };
  for (const Route& route : routes) {
    Frame& source = sources[indexOf(route.from)];
    Frame& destination = destinations[indexOf(route.to)];
    source.Limited(route.fromLimited);
    destination.Limited(route.toLimited);
    for (const bool floating : {false, true}) {
      TransformOptions options = Context::SingleThreaded();
      options.flags = floating ? KRV_preferFloat : 0;
      ASSERT_EQ(context.Transform(destination, source, options), KRV_OK);
      const Worst figure = floating ? route.floating : route.fixed;
      const Worst worst = Measure(destination, source);
      const auto where = [&] {
        return source.Model().Name() + (route.fromLimited ? " limited" : " full") + " to " +
               destination.Model().Name() + (route.toLimited ? " limited" : " full") +
               (floating ? " in floats" : " in fixed point");
      };
      EXPECT_NEAR(worst.nominal, figure.nominal, 0.005) << where() << ", nominal codes";
      EXPECT_NEAR(worst.all, figure.all, 0.005) << where() << ", all codes";
    }
  }
}

}  // namespace
}  // namespace krv::test
