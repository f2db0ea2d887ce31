// The vector loops of the conversions that change no value.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernels/common/kernel.h"

namespace krv {

template <class Lane>
struct SameLanes {
  using Input = Lane;

  template <int kPixels>
  KRV_INLINE ColourLanes<Lane, kPixels> operator()(const ColourLanes<Lane, kPixels>& colour) const {
    return colour;
  }
};

// These two take the pixels apart into their components, held in bytes or in words.
template <class Source, class Sink, int kMultiple>
using ByteKernel = Kernel<Source, SameLanes<uint8_t>, Sink, kMultiple>;

template <class Source, class Sink, int kMultiple>
using WordKernel = Kernel<Source, SameLanes<uint16_t>, Sink, kMultiple>;

// How to make the four bytes of a 32-bit lane from those of another.
struct BytePattern {
  static constexpr int kFixed = -1;

  int from[4] = {kFixed, kFixed, kFixed, kFixed};
  uint32_t fixedBits = 0;

  // The bits of the result whose byte lies so many bytes lower in the source.
  constexpr uint32_t MovedBy(int distance) const {
    uint32_t mask = 0;
    for (int to = 0; to < 4; ++to) mask |= from[to] != kFixed && to - from[to] == distance ? 0xFFU << 8 * to : 0;
    return mask;
  }

  // The bits of the result whose byte is the source's byte number `to ^ flip`.
  constexpr uint32_t FlippedBy(int flip) const {
    uint32_t mask = 0;
    for (int to = 0; to < 4; ++to) mask |= from[to] == (to ^ flip) ? 0xFFU << 8 * to : 0;
    return mask;
  }

  constexpr uint32_t Moved() const { return FlippedBy(0) | FlippedBy(1) | FlippedBy(2) | FlippedBy(3); }
};

template <BytePattern kPattern, int kDistance>
KRV_INLINE IntVector BytesMovedBy(IntVector x) {
  constexpr uint32_t kMask = kPattern.MovedBy(kDistance);
  constexpr uint32_t kLeftByShift = kDistance >= 0 ? ~0U << 8 * kDistance : ~0U >> -8 * kDistance;
  const IntVector shifted = ShiftLanes<uint32_t, 8 * kDistance>(x);
  return kMask == kLeftByShift ? shifted : shifted & SplatLanes<uint32_t>(kMask);
}

// SSE2 has no byte shuffle. A pattern is one of three kinds of swap, or else one shift for each distance that bytes
// move.
template <BytePattern kPattern>
KRV_INLINE IntVector PermuteBytes(IntVector x) {
  const IntVector fixed = SplatLanes<uint32_t>(kPattern.fixedBits);
  const IntVector moved = SplatLanes<uint32_t>(kPattern.Moved());
  if constexpr (kPattern.FlippedBy(1) == kPattern.Moved()) {
    return (SwapWordBytes(x) & moved) | fixed;
  } else if constexpr (kPattern.FlippedBy(3) == kPattern.Moved()) {
    return (SwapDwordBytes(x) & moved) | fixed;
  } else if constexpr ((kPattern.FlippedBy(0) | kPattern.FlippedBy(2)) == kPattern.Moved()) {
    const IntVector swapped = SwapWordPairs(x) & SplatLanes<uint32_t>(kPattern.FlippedBy(2));
    return swapped | (x & SplatLanes<uint32_t>(kPattern.FlippedBy(0))) | fixed;
  } else {
    return BytesMovedBy<kPattern, -3>(x) | BytesMovedBy<kPattern, -2>(x) | BytesMovedBy<kPattern, -1>(x) |
           BytesMovedBy<kPattern, 0>(x) | BytesMovedBy<kPattern, 1>(x) | BytesMovedBy<kPattern, 2>(x) |
           BytesMovedBy<kPattern, 3>(x) | fixed;
  }
}

// Permutes the bytes of every pixel where it lies. Only the sizes of the pixels matter besides.
template <BytePattern kPattern, bool kFromTriples, bool kToTriples>
struct ReorderStep {
  template <int kPixels, AccessVariant kForm>
  KRV_INLINE static void Convert(Step<kPixels, kForm> step, Planes dst, ConstPlanes src, ptrdiff_t x) {
    const auto quads = LoadQuads<uint8_t, kFromTriples>(step, src[0], x);
    StoreQuads<kToTriples>(step, dst[0], x, Map<uint8_t>([](IntVector v) { return PermuteBytes<kPattern>(v); }, quads));
  }
};

template <class Source, class Sink>
constexpr BytePattern PatternBetween() {
  BytePattern pattern;
  for (int c = 0; c < kColourComponents; ++c) pattern.from[Sink::kOffsets.of[c]] = Source::kOffsets.of[c];
  if (Sink::kHasAlpha && Source::kHasAlpha) pattern.from[Sink::kOffsets.Fourth()] = Source::kOffsets.Fourth();
  if (Sink::kHasAlpha && !Source::kHasAlpha) pattern.fixedBits = uint32_t{kOpaque} << 8 * Sink::kOffsets.Fourth();
  return pattern;
}

// Between two interleaved layouts of bytes.
template <class Source, class Sink>
using ReorderKernel =
    LayoutKernel<Source, ReorderStep<PatternBetween<Source, Sink>(), Source::kSamples == 3, Sink::kSamples == 3>, Sink,
                 4>;

}  // namespace krv
