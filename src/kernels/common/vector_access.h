// SSE2 loads and stores in a kernel's access form, and a loop over wide and short steps.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "kernels/common/access_variant.h"

// For the pieces of a kernel: its loop must contain no call. With a sanitizer's checks in every copy of every piece,
// though, the kernels would take ten times as long to compile.
#ifdef KRV_SANITIZED
#define KRV_INLINE inline
#define KRV_INLINE_LAMBDA
#else
#define KRV_INLINE [[gnu::always_inline]] inline
#define KRV_INLINE_LAMBDA __attribute__((always_inline))
#endif

namespace krv {

inline constexpr int kVectorBytes = 16;

// Loads exactly kBytes bytes into the low end of a vector whose rest is zero. A count outside 0 to 16 stands for the
// nearer of the two, so that a step can ask for "what is left". Only a whole vector takes the access form.
template <AccessVariant kForm, int kBytes = kVectorBytes>
KRV_INLINE __m128i LoadVector(const uint8_t* p) {
  if constexpr (kBytes >= kVectorBytes) {
    const auto* vector = reinterpret_cast<const __m128i*>(p);
    return LoadsAligned(kForm) ? _mm_load_si128(vector) : _mm_loadu_si128(vector);
  } else if constexpr (kBytes > 8) {
    return _mm_unpacklo_epi64(LoadVector<kForm, 8>(p), LoadVector<kForm, kBytes - 8>(p + 8));
  } else if constexpr (kBytes > 0) {
    int64_t bytes = 0;
    std::memcpy(&bytes, p, kBytes);
    return _mm_cvtsi64_si128(bytes);
  } else {
    return _mm_setzero_si128();
  }
}

// Stores exactly the low kBytes bytes of a vector, likewise.
template <AccessVariant kForm, int kBytes = kVectorBytes>
KRV_INLINE void StoreVector(uint8_t* p, __m128i value) {
  if constexpr (kBytes >= kVectorBytes) {
    auto* vector = reinterpret_cast<__m128i*>(p);
    if constexpr (StoresOf(kForm) == StoreForm::Aligned) _mm_store_si128(vector, value);
    if constexpr (StoresOf(kForm) == StoreForm::Streaming) _mm_stream_si128(vector, value);
    if constexpr (StoresOf(kForm) == StoreForm::Unaligned) _mm_storeu_si128(vector, value);
  } else if constexpr (kBytes > 8) {
    StoreVector<kForm, 8>(p, value);
    StoreVector<kForm, kBytes - 8>(p + 8, _mm_unpackhi_epi64(value, value));
  } else if constexpr (kBytes > 0) {
    const int64_t bytes = _mm_cvtsi128_si64(value);
    std::memcpy(p, &bytes, kBytes);
  }
}

// Tells a step at compile time how many pixels it has and how it may access them.
template <int kCount, AccessVariant kAccess>
struct Step {
  static constexpr int kPixels = kCount;
  static constexpr AccessVariant kForm = kAccess;
};

// Calls body(Step, x) for `count` pixels, a multiple of kGranularity: kWide at a time while they last, then
// kGranularity at a time. The short steps may leave the 16-byte grid, so they take no aligned form.
template <int kWide, int kGranularity, AccessVariant kForm, class Body>
KRV_INLINE void ForEachStep(int32_t count, const Body& body) {
  ptrdiff_t x = 0;
  for (; x + kWide <= count; x += kWide) body(Step<kWide, kForm>{}, x);
  if constexpr (kGranularity % kWide != 0) {
    static_assert(kWide % kGranularity == 0);
    for (; x < count; x += kGranularity) body(Step<kGranularity, AccessVariant::UnalignedToUnaligned>{}, x);
  }
}

}  // namespace krv
