// The vector loop between YUV layouts whose pixels share their chroma, and its loads and stores, derived from the facts
// in format/subsampled_layouts.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "format/subsampled_layouts.h"
#include "kernels/common/kernel.h"

namespace krv {

// Moves pixels between two YUV layouts through one common form, SiteLanes, which holds a step's
// luma, V and U as separate vectors. Each layout family has a class whose Load fills that form and
// whose Store writes it, so any source can meet any sink of the same chroma share without code for
// the pair. SiteVectorsFor picks the class from the layout type, MoveSites joins one Load to one
// Store, and SiteKernel wraps this in the loop. Positions are passed as pixel indices, and each
// class turns them into offsets of its own.
template <class T, int kPixels, int kShare>
struct SiteLanes {
  Lanes<T, kPixels> luma;
  Lanes<T, kPixels / kShare> v;
  Lanes<T, kPixels / kShare> u;
};

template <class T, int kShare>
struct SubsampledPlanarVectors {
  template <int kPixels, AccessVariant kForm>
  KRV_INLINE static SiteLanes<T, kPixels, kShare> Load(Step<kPixels, kForm> /*step*/, ConstPlanes src, size_t x) {
    // One chroma sample serves kShare pixels, so x must be a multiple of kShare. With a share of
    // 4, pixel 16 starts at luma sample 16 and at chroma sample 4.
    return {LoadLanes<T, kPixels, kForm>(src[kY], x), LoadLanes<T, kPixels / kShare, kForm>(src[kV], x / kShare),
            LoadLanes<T, kPixels / kShare, kForm>(src[kU], x / kShare)};
  }

  template <int kPixels, AccessVariant kForm>
  KRV_INLINE static void Store(Step<kPixels, kForm> /*step*/, Planes dst, size_t x,
                               const SiteLanes<T, kPixels, kShare>& sites) {
    StoreLanes<kForm>(dst[kY], x, sites.luma);
    StoreLanes<kForm>(dst[kV], x / kShare, sites.v);
    StoreLanes<kForm>(dst[kU], x / kShare, sites.u);
  }
};

// In every order luma alternates with chroma, and U with V.
template <class T, PairOffsets kAt, int kShift>
struct PackedPairVectors {
  template <int kPixels>
  KRV_INLINE static SiteLanes<T, kPixels, 2> Split(const Lanes<T, 2 * kPixels>& samples) {
    // Luma and chroma alternate, so the parity of U's offset selects all the chroma, and a second
    // unzip parts U from V. For UYVY, with U at 0 and V at 2, the even samples are U V U V, whose
    // even half is U and odd half V.
    const auto chroma = Unzip<kAt.u % 2>(samples);
    // As an unzip index, y0 must be 0 or 1, which holds because the first luma sample lies in the
    // first half of a pair.
    return {Unzip<kAt.y0>(samples), Unzip<kAt.v / 2>(chroma), Unzip<kAt.u / 2>(chroma)};
  }

  template <int kPixels>
  KRV_INLINE static Lanes<T, 2 * kPixels> Join(const SiteLanes<T, kPixels, 2>& sites) {
    // Undoes Split from the inside out: first the chroma in its stored order, then luma before or
    // after it.
    const auto chroma = kAt.u < kAt.v ? Zip(sites.u, sites.v) : Zip(sites.v, sites.u);
    return kAt.y0 == 0 ? Zip(sites.luma, chroma) : Zip(chroma, sites.luma);
  }

  template <int kPixels, AccessVariant kForm>
  KRV_INLINE static SiteLanes<T, kPixels, 2> Load(Step<kPixels, kForm> /*step*/, ConstPlanes src, ptrdiff_t x) {
    // Lanes are shifted as 16-bit words whatever T is. A layout of bytes therefore needs a kShift
    // of 0, or bits would cross from one byte into its neighbour.
    const auto lower = [](IntVector words) { return ShiftLanes<uint16_t, -kShift>(words); };
    return Split<kPixels>(Map<T>(lower, LoadLanes<T, 2 * kPixels, kForm>(src[0], 2 * x)));
  }

  template <int kPixels, AccessVariant kForm>
  KRV_INLINE static void Store(Step<kPixels, kForm> /*step*/, Planes dst, ptrdiff_t x,
                               const SiteLanes<T, kPixels, 2>& sites) {
    const auto raise = [](IntVector words) { return ShiftLanes<uint16_t, kShift>(words); };
    StoreLanes<kForm>(dst[0], 2 * x, Map<T>(raise, Join(sites)));
  }
};

// A wide step has whole vectors of chroma bytes in 4:2:2, and one vector of luma in 4:1:1.
inline constexpr int k422Step = 32;
inline constexpr int k411Step = 16;
using Lanes411 = SiteLanes<uint8_t, k411Step, 4>;

// A group is a head of eight bytes like UYVY, with all the chroma, and a tail of four luma samples. A step has two.
struct Y41PVectors {
  using Heads = PackedPairVectors<uint8_t, kUyvyOrder, 0>;
  static constexpr int kHeadBytes = 8;
  static constexpr int kTailBytes = Y41P::kGroupBytes - kHeadBytes;

  template <AccessVariant kForm>
  KRV_INLINE static Lanes411 Load(Step<k411Step, kForm> /*step*/, ConstPlanes src, size_t x) {
    // The step reads exactly two groups of 12 bytes, in pieces of 8 and 4. Full 16-byte loads
    // would reach past the second group.
    const uint8_t* first = src[0] + OffsetOf(x);
    const uint8_t* second = first + Y41P::kGroupBytes;
    // The two heads side by side look like eight pixels of 4:2:2, so Split gives eight luma
    // samples and the four V and four U that 16 pixels of 4:1:1 need.
    const auto heads = Heads::Split<8>(
        {{_mm_unpacklo_epi64(LoadVector<kForm, kHeadBytes>(first), LoadVector<kForm, kHeadBytes>(second))}});
    const IntVector tails = _mm_unpacklo_epi32(LoadVector<kForm, kTailBytes>(first + kHeadBytes),
                                               LoadVector<kForm, kTailBytes>(second + kHeadBytes));
    // Head luma holds pixels 0-3 and 8-11, the tails 4-7 and 12-15. Interleaving them by 32 bits
    // restores the order 0 to 15.
    return {{{_mm_unpacklo_epi32(heads.luma[0], tails)}}, heads.v, heads.u};
  }

  template <AccessVariant kForm>
  KRV_INLINE static void Store(Step<k411Step, kForm> /*step*/, Planes dst, size_t x, const Lanes411& sites) {
    const IntVector luma = sites.luma[0];
    // The shuffle brings pixels 0-3 and 8-11 into the low half, the only luma the heads take.
    // After Join the first head is the low half of the vector and the second the high half.
    const IntVector heads = Heads::Join<8>({{{_mm_shuffle_epi32(luma, _MM_SHUFFLE(3, 1, 2, 0))}}, sites.v, sites.u})[0];
    uint8_t* first = dst[0] + OffsetOf(x);
    uint8_t* second = first + Y41P::kGroupBytes;
    StoreVector<kForm, kHeadBytes>(first, heads);
    // Lane 1 holds pixels 4-7, the first tail. Lane 3, used below, holds 12-15.
    StoreVector<kForm, kTailBytes>(first + kHeadBytes, _mm_shuffle_epi32(luma, 1));
    StoreVector<kForm, kHeadBytes>(second, _mm_unpackhi_epi64(heads, heads));
    StoreVector<kForm, kTailBytes>(second + kHeadBytes, _mm_shuffle_epi32(luma, 3));
  }

 private:
  static constexpr size_t OffsetOf(size_t x) {
    // The division comes first, so x must lie on a group boundary: pixel 16 is 16 / 8 * 12 = byte
    // 24.
    return x / (size_t{Y41P::kShare} * Y41P::kGroupSites) * Y41P::kGroupBytes;
  }
};

// The four luma bytes of a site fill the same 32-bit lane as its word.
struct CLJRVectors {
  template <AccessVariant kForm>
  KRV_INLINE static Lanes411 Load(Step<k411Step, kForm> /*step*/, ConstPlanes src, ptrdiff_t x) {
    // A 32-bit word holds four pixels, so the pixel index is also the byte offset.
    const IntVector words = LoadVector<kForm>(src[0] + x);
    const IntVector luma = ToByte<kLuma[0], 0>(words) | ToByte<kLuma[1], 1>(words) | ToByte<kLuma[2], 2>(words) |
                           ToByte<kLuma[3], 3>(words);
    return {{{luma}},
            Convert<uint8_t>(Lanes<int32_t, 4>{{ToByte<CLJR::kVField, 0>(words)}}),
            Convert<uint8_t>(Lanes<int32_t, 4>{{ToByte<CLJR::kUField, 0>(words)}})};
  }

  template <AccessVariant kForm>
  KRV_INLINE static void Store(Step<k411Step, kForm> /*step*/, Planes dst, ptrdiff_t x, const Lanes411& sites) {
    const IntVector luma = sites.luma[0];
    const IntVector lumaFields = FromByte<kLuma[0], 0>(luma) | FromByte<kLuma[1], 1>(luma) |
                                 FromByte<kLuma[2], 2>(luma) | FromByte<kLuma[3], 3>(luma);
    // Zipping puts V in the low byte and U in the high byte of a 16-bit pair, and widening gives
    // each pair the 32-bit lane of its word. Hence V is taken from byte 0 below and U from byte 1.
    const IntVector chroma = Convert<int32_t>(As<uint16_t>(Zip(sites.v, sites.u)))[0];
    StoreVector<kForm>(dst[0] + x,
                       lumaFields | FromByte<CLJR::kVField, 0>(chroma) | FromByte<CLJR::kUField, 1>(chroma));
  }

 private:
  static constexpr auto kLuma = CLJR::kLumaFields;

  template <Field kField, int kByte>
  KRV_INLINE static IntVector ToByte(IntVector words) {
    // The field lands Dropped() bits above the bottom of its byte, and the bits under it stay
    // zero. FromByte reads from the same place, so it cuts the low bits of a sample off without
    // rounding.
    return MoveBits<uint32_t, kField.shift, 8 * kByte + kField.Dropped(), kField.bits>(words);
  }

  template <Field kField, int kByte>
  KRV_INLINE static IntVector FromByte(IntVector bytes) {
    return MoveBits<uint32_t, 8 * kByte + kField.Dropped(), kField.shift, kField.bits>(bytes);
  }
};

// These overloads are declared only to be resolved inside decltype and are never called, so they
// need no bodies. A new layout family needs an overload here.
template <Format kId, class T, int kShare>
SubsampledPlanarVectors<T, kShare> SiteVectorsFor(SubsampledPlanar<kId, T, kShare>);

template <Format kId, class T, PairOffsets kAt, int kShift>
PackedPairVectors<T, kAt, kShift> SiteVectorsFor(PackedPairs<kId, T, kAt, kShift>);

Y41PVectors SiteVectorsFor(Y41P);
CLJRVectors SiteVectorsFor(CLJR);

template <class Layout>
using SiteVectors = decltype(SiteVectorsFor(Layout{}));

template <class From, class To>
struct MoveSites {
  template <int kPixels, AccessVariant kForm>
  KRV_INLINE static void Convert(Step<kPixels, kForm> step, Planes dst, ConstPlanes src, ptrdiff_t x) {
    To::Store(step, dst, x, From::Load(step, src, x));
  }
};

// The wide step follows the source's share alone. A sink with another share would not compile,
// since its Store takes a different SiteLanes. Y41P and CLJR accept steps of 16 pixels only.
template <class Source, class Sink, int kMultiple>
using SiteKernel = LayoutKernel<Source, MoveSites<SiteVectors<Source>, SiteVectors<Sink>>, Sink, kMultiple,
                                Source::kShare == 2 ? k422Step : k411Step>;

}  // namespace krv
