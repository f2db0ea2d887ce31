// The loads and stores of a kernel step for every 4:4:4 layout, derived from the facts in format/layouts.h.
//
// A vector layout offers
//   Load<Lane>(step, src, x)      the step's pixels, by the shortest way into lanes of the type that the core wants
//   Store(step, dst, x, pixels)   from lanes of any type, which Convert brings to the size of the samples
// Only a float layout has samples that are floats already; it takes and gives no other lanes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "format/layouts.h"
#include "kernels/common/lanes.h"
#include "kernels/common/triples.h"

namespace krv {

template <class T, int kPixels>
using ColourLanes = Colour<Lanes<T, kPixels>>;

template <class T, int kPixels>
struct PixelLanes {
  ColourLanes<T, kPixels> colour;
  Lanes<uint8_t, kPixels> alpha{};  // means nothing unless the source has one
};

template <class To, class T, int kPixels>
KRV_INLINE ColourLanes<To, kPixels> Convert(const ColourLanes<T, kPixels>& colour) {
  return {Convert<To>(colour[0]), Convert<To>(colour[1]), Convert<To>(colour[2])};
}

// Applies f to every vector of all three components.
template <class Function, int kPixels>
KRV_INLINE ColourLanes<float, kPixels> MapSamples(const Function& f, const ColourLanes<float, kPixels>& colour) {
  return {Map<float>(f, colour[0]), Map<float>(f, colour[1]), Map<float>(f, colour[2])};
}

// Applies f to one vector of each component at a time. It returns a Colour of vectors that hold lanes of To.
template <class To, class Function, class T, int kPixels>
KRV_INLINE ColourLanes<To, kPixels> MapColour(const Function& f, const ColourLanes<T, kPixels>& colour) {
  static_assert(sizeof(To) == sizeof(T));
  ColourLanes<To, kPixels> result;
#pragma GCC unroll 8
  for (int i = 0; i < Lanes<T, kPixels>::kVectors; ++i) {
    const Colour<VectorOf<To>> mapped = f(Colour<VectorOf<T>>{colour[0][i], colour[1][i], colour[2][i]});
    result[0][i] = mapped[0];
    result[1][i] = mapped[1];
    result[2][i] = mapped[2];
  }
  return result;
}

template <class T>
struct PlanarVectors {
  template <class Lane, int kPixels, AccessVariant kForm>
  KRV_INLINE static PixelLanes<Lane, kPixels> Load(Step<kPixels, kForm> /*step*/, ConstPlanes src, ptrdiff_t x) {
    return {{Convert<Lane>(LoadLanes<T, kPixels, kForm>(src[0], x)),
             Convert<Lane>(LoadLanes<T, kPixels, kForm>(src[1], x)),
             Convert<Lane>(LoadLanes<T, kPixels, kForm>(src[2], x))}};
  }

  template <class Lane, int kPixels, AccessVariant kForm>
  KRV_INLINE static void Store(Step<kPixels, kForm> /*step*/, Planes dst, ptrdiff_t x,
                               const PixelLanes<Lane, kPixels>& pixels) {
    StoreLanes<kForm>(dst[0], x, Convert<T>(pixels.colour[0]));
    StoreLanes<kForm>(dst[1], x, Convert<T>(pixels.colour[1]));
    StoreLanes<kForm>(dst[2], x, Convert<T>(pixels.colour[2]));
  }
};

// A step as pixels of four samples, whether the format stores three or four.
template <class T, bool kTriples, int kPixels, AccessVariant kForm>
KRV_INLINE Lanes<T, 4 * kPixels> LoadQuads(Step<kPixels, kForm> /*step*/, const uint8_t* row, ptrdiff_t x) {
  if constexpr (kTriples) {
    return LoadTriples<T, kPixels>(row, 3 * x);
  } else {
    return LoadLanes<T, 4 * kPixels, kForm>(row, 4 * x);
  }
}

template <bool kTriples, class T, int kPixels, AccessVariant kForm>
KRV_INLINE void StoreQuads(Step<kPixels, kForm> /*step*/, uint8_t* row, ptrdiff_t x,
                           const Lanes<T, 4 * kPixels>& quads) {
  if constexpr (kTriples) {
    StoreLanes<kForm>(row, 3 * x, CloseTriples(quads));
  } else {
    StoreLanes<kForm>(row, 4 * x, quads);
  }
}

template <class T, Offsets kAt, Fourth kFourth>
struct InterleavedVectors {
  static constexpr bool kTriples = kFourth == Fourth::Absent;

  template <class Lane, int kPixels, AccessVariant kForm>
  KRV_INLINE static PixelLanes<Lane, kPixels> Load(Step<kPixels, kForm> step, ConstPlanes src, ptrdiff_t x) {
    const auto quads = LoadQuads<T, kTriples>(step, src[0], x);
    PixelLanes<Lane, kPixels> pixels{
        {Take<Lane, kAt.of[0]>(quads), Take<Lane, kAt.of[1]>(quads), Take<Lane, kAt.of[2]>(quads)}};
    if constexpr (kFourth == Fourth::Alpha) pixels.alpha = Take<uint8_t, kAt.Fourth()>(quads);
    return pixels;
  }

  template <class Lane, int kPixels, AccessVariant kForm>
  KRV_INLINE static void Store(Step<kPixels, kForm> step, Planes dst, ptrdiff_t x,
                               const PixelLanes<Lane, kPixels>& pixels) {
    const auto quads = Zip(Zip(Give<0>(pixels), Give<2>(pixels)), Zip(Give<1>(pixels), Give<3>(pixels)));
    StoreQuads<kTriples>(step, dst[0], x, quads);
  }

 private:
  // The sample at kOffset of every pixel.
  template <class Lane, int kOffset, int kSamples>
  KRV_INLINE static Lanes<Lane, kSamples / 4> Take(const Lanes<T, kSamples>& quads) {
    if constexpr (sizeof(T) > 1) {
      using Half = std::conditional_t<sizeof(T) == 2, int32_t, T>;  // moving words in pairs first is cheaper
      constexpr int kFirst = sizeof(T) == 2 ? kOffset / 2 : kOffset % 2;
      constexpr int kSecond = sizeof(T) == 2 ? kOffset % 2 : kOffset / 2;
      return Convert<Lane>(Unzip<kSecond>(As<T>(Unzip<kFirst>(As<Half>(quads)))));
    } else if constexpr (sizeof(Lane) == 4) {
      const auto isolate = [](IntVector pixel) { return MoveBits<uint32_t, 8 * kOffset, 0, 8>(pixel); };
      return Convert<Lane>(Map<int32_t>(isolate, As<int32_t>(quads)));
    } else {
      return Convert<Lane>(UnzipToWords<kOffset / 2>(Unzip<kOffset % 2>(quads)));
    }
  }

  // What belongs at kOffset of every pixel.
  template <int kOffset, class Lane, int kPixels>
  KRV_INLINE static Lanes<T, kPixels> Give(const PixelLanes<Lane, kPixels>& pixels) {
    if constexpr (kOffset != kAt.Fourth()) {
      return Convert<T>(pixels.colour[kOffset == kAt.of[0] ? 0 : kOffset == kAt.of[1] ? 1 : 2]);
    } else if constexpr (kFourth == Fourth::Alpha) {
      return pixels.alpha;
    } else {
      return Filled<T, kPixels>(kFourth == Fourth::Opaque ? kOpaqueSample<T> : T{0});
    }
  }
};

// As in the rows, a sample too large for its field spills into the next.
template <class T, Fields kAt, std::endian kOrder>
struct BitFieldVectors {
  using Word = std::conditional_t<sizeof(T) == 2, uint16_t, int32_t>;

  template <class Lane, int kPixels, AccessVariant kForm>
  KRV_INLINE static PixelLanes<Lane, kPixels> Load(Step<kPixels, kForm> /*step*/, ConstPlanes src, ptrdiff_t x) {
    const auto words = InHostOrder(LoadLanes<Word, kPixels, kForm>(src[0], x));
    return {{Extract<Lane, 0>(words), Extract<Lane, 1>(words), Extract<Lane, 2>(words)}};
  }

  template <class Lane, int kPixels, AccessVariant kForm>
  KRV_INLINE static void Store(Step<kPixels, kForm> /*step*/, Planes dst, ptrdiff_t x,
                               const PixelLanes<Lane, kPixels>& pixels) {
    const auto join = [](IntVector first, IntVector second, IntVector third) KRV_INLINE_LAMBDA {
      return Add(Add(Place<0>(first), Place<1>(second)), Add(Place<2>(third), SplatLanes<T>(kAt.fixedBits)));
    };
    const auto colour = Convert<Word>(pixels.colour);
    StoreLanes<kForm>(dst[0], x, InHostOrder(Map<Word>(join, colour[0], colour[1], colour[2])));
  }

 private:
  template <int kPixels>
  KRV_INLINE static Lanes<Word, kPixels> InHostOrder(const Lanes<Word, kPixels>& words) {
    if constexpr (kOrder == std::endian::little) return words;
    return Map<Word>([](IntVector x) { return sizeof(T) == 2 ? SwapWordBytes(x) : SwapDwordBytes(x); }, words);
  }

  template <class Lane, int kComponent, int kPixels>
  KRV_INLINE static Lanes<Lane, kPixels> Extract(const Lanes<Word, kPixels>& words) {
    static constexpr Field kField = kAt.of[kComponent];
    const auto isolate = [](IntVector x) { return MoveBits<T, kField.shift, kField.Dropped(), kField.bits>(x); };
    const auto samples = Map<Word>(isolate, words);
    if constexpr (sizeof(Lane) == 2) return Convert<Lane>(Convert<int16_t>(samples));  // the cheaper pack will do
    return Convert<Lane>(samples);
  }

  template <int kComponent>
  KRV_INLINE static IntVector Place(IntVector samples) {
    constexpr Field kField = kAt.of[kComponent];
    return ShiftLanes<T, kField.shift>(ShiftLanes<T, -kField.Dropped()>(samples));
  }

  KRV_INLINE static IntVector Add(IntVector a, IntVector b) {
    return sizeof(T) == 2 ? _mm_add_epi16(a, b) : _mm_add_epi32(a, b);
  }
};

constexpr Fourth ReplaceAlpha(Fourth fourth, Fourth replacement) {
  return fourth == Fourth::Alpha ? replacement : fourth;
}

// The vector layout forgets the format's id, and what its fourth sample is unless that matters, so that formats which
// lie alike share their kernels. kAlphaAs says what becomes of a fourth sample that is an alpha.
template <Fourth kAlphaAs, Format kId, class T>
PlanarVectors<T> VectorsFor(Planar<kId, T>);

template <Fourth kAlphaAs, Format kId, class T, Offsets kAt, Fourth kFourth>
InterleavedVectors<T, kAt, ReplaceAlpha(kFourth, kAlphaAs)> VectorsFor(Interleaved<kId, T, kAt, kFourth>);

template <Fourth kAlphaAs, Format kId, class T, Fields kAt, std::endian kOrder>
BitFieldVectors<T, kAt, kOrder> VectorsFor(BitFields<kId, T, kAt, kOrder>);

// The two sides of a conversion. Alpha is carried when both layouts have it, and opaque otherwise.
template <class Source, class Sink>
using SourceVectors = decltype(VectorsFor < Sink::kHasAlpha ? Fourth::Alpha : Fourth::Padding > (Source{}));

template <class Source, class Sink>
using SinkVectors = decltype(VectorsFor < Source::kHasAlpha ? Fourth::Alpha : Fourth::Opaque > (Sink{}));

}  // namespace krv
