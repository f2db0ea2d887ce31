// The samples of one kernel step, in as many vectors as they fill, and the ways to rearrange them. Every index is a
// constant once it is inlined, so that a Lanes only ever lives in registers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "kernels/common/vector_access.h"
#include "kernels/common/vector_math.h"

namespace krv {

template <class T>
using VectorOf = std::conditional_t<std::is_floating_point_v<T>, FloatVector, IntVector>;

// kCount samples of uint8_t, int16_t, uint16_t, int32_t or float. What follows them in the last vector means nothing.
template <class T, int kCount>
struct Lanes {
  static constexpr int kBytes = kCount * int{sizeof(T)};
  static constexpr int kVectors = (kBytes + kVectorBytes - 1) / kVectorBytes;

  VectorOf<T> vectors[kVectors];

  KRV_INLINE VectorOf<T>& operator[](int i) { return vectors[i]; }
  KRV_INLINE VectorOf<T> operator[](int i) const { return vectors[i]; }

  // The second vector of pair i. A lone vector stands in for its missing partner.
  KRV_INLINE VectorOf<T> Partner(int i) const { return vectors[2 * i + 1 < kVectors ? 2 * i + 1 : 2 * i]; }
};

// The lanes whose vector i is f(i). Unlike a loop this dissolves at once, which makes kernels quicker to compile.
template <class T, int kCount, class Function, int... kIndex>
KRV_INLINE Lanes<T, kCount> Generate(const Function& f, std::integer_sequence<int, kIndex...> /*indices*/) {
  return {{f(kIndex)...}};
}

template <class T, int kCount, class Function>
KRV_INLINE Lanes<T, kCount> Generate(const Function& f) {
  return Generate<T, kCount>(f, std::make_integer_sequence<int, Lanes<T, kCount>::kVectors>{});
}

// Applies f to the first vectors of its arguments, then to the second ones, and so on. Its results hold lanes of To.
template <class To, class Function, class T, int kCount, class... More>
KRV_INLINE Lanes<To, kCount> Map(const Function& f, const Lanes<T, kCount>& lanes, const More&... more) {
  static_assert(sizeof(To) == sizeof(T));
  return Generate<To, kCount>([&](int i) KRV_INLINE_LAMBDA { return f(lanes[i], more[i]...); });
}

template <class T, int kCount>
KRV_INLINE Lanes<T, kCount> Filled(T value) {
  return Generate<T, kCount>([&](int /*i*/) KRV_INLINE_LAMBDA {
    if constexpr (std::is_floating_point_v<T>) {
      return _mm_set1_ps(value);
    } else {
      return SplatLanes<T>(value);
    }
  });
}

// The same bytes as lanes of another type.
template <class To, class T, int kCount>
KRV_INLINE auto As(const Lanes<T, kCount>& lanes) {
  return Generate<To, Lanes<T, kCount>::kBytes / int{sizeof(To)}>(
      [&](int i) KRV_INLINE_LAMBDA { return reinterpret_cast<VectorOf<To>>(lanes[i]); });
}

// Samples `index` to `index + kCount - 1` of a row, and no other byte.
template <class T, int kCount, AccessVariant kForm>
KRV_INLINE Lanes<T, kCount> LoadLanes(const uint8_t* row, ptrdiff_t index) {
  constexpr int kBytes = Lanes<T, kCount>::kBytes;
  const uint8_t* p = row + index * ptrdiff_t{sizeof(T)};
  return Generate<T, kCount>([p](int i) KRV_INLINE_LAMBDA {
    const uint8_t* at = p + i * kVectorBytes;
    return reinterpret_cast<VectorOf<T>>(i < kBytes / kVectorBytes ? LoadVector<kForm>(at)
                                                                   : LoadVector<kForm, kBytes % kVectorBytes>(at));
  });
}

template <AccessVariant kForm, int kFirst = 0, class T, int kCount>
KRV_INLINE void StoreLanes(uint8_t* row, ptrdiff_t index, const Lanes<T, kCount>& lanes) {
  constexpr int kOffset = kFirst * kVectorBytes;
  constexpr int kLeft = Lanes<T, kCount>::kBytes - kOffset;
  StoreVector<kForm, kLeft>(row + index * ptrdiff_t{sizeof(T)} + kOffset, reinterpret_cast<IntVector>(lanes[kFirst]));
  if constexpr (kLeft > kVectorBytes) StoreLanes<kForm, kFirst + 1>(row, index, lanes);
}

// a0, b0, a1, b1 and so on.
template <class T, int kCount>
KRV_INLINE Lanes<T, 2 * kCount> Zip(const Lanes<T, kCount>& a, const Lanes<T, kCount>& b) {
  return Generate<T, 2 * kCount>([&](int i) KRV_INLINE_LAMBDA {
    const VectorOf<T> x = a[i / 2];
    const VectorOf<T> y = b[i / 2];
    if constexpr (std::is_floating_point_v<T>) {
      return i % 2 == 0 ? _mm_unpacklo_ps(x, y) : _mm_unpackhi_ps(x, y);
    } else if constexpr (sizeof(T) == 4) {
      return i % 2 == 0 ? _mm_unpacklo_epi32(x, y) : _mm_unpackhi_epi32(x, y);
    } else if constexpr (sizeof(T) == 2) {
      return i % 2 == 0 ? _mm_unpacklo_epi16(x, y) : _mm_unpackhi_epi16(x, y);
    } else {
      return i % 2 == 0 ? _mm_unpacklo_epi8(x, y) : _mm_unpackhi_epi8(x, y);
    }
  });
}

// The same values in lanes of another type. Narrowing saturates, and takes words as signed; between int16_t and
// uint16_t the bits stay. Floats do not become integers here, since their rounding is the core's choice.
template <class To, class T, int kCount>
KRV_INLINE Lanes<To, kCount> Convert(const Lanes<T, kCount>& lanes) {
  static_assert(std::is_same_v<To, T> || std::is_integral_v<T>);
  if constexpr (std::is_floating_point_v<To> && std::is_integral_v<T>) {
    return Map<To>([](IntVector x) { return _mm_cvtepi32_ps(x); }, Convert<int32_t>(lanes));
  } else if constexpr (sizeof(To) == sizeof(T)) {
    return As<To>(lanes);
  } else if constexpr (sizeof(To) == 4 * sizeof(T)) {
    return Convert<To>(Convert<uint16_t>(lanes));
  } else if constexpr (4 * sizeof(To) == sizeof(T)) {
    return Convert<To>(Convert<int16_t>(lanes));
  } else if constexpr (std::is_same_v<T, int16_t> && sizeof(To) == 4) {
    return As<To>(Zip(lanes, Map<T>([](IntVector x) { return _mm_srai_epi16(x, 15); }, lanes)));
  } else if constexpr (sizeof(To) > sizeof(T)) {
    return As<To>(Zip(lanes, Filled<T, kCount>(0)));
  } else {
    return Generate<To, kCount>([&](int i) KRV_INLINE_LAMBDA -> IntVector {
      if constexpr (std::is_same_v<To, uint8_t>) return _mm_packus_epi16(lanes[2 * i], lanes.Partner(i));
      if constexpr (std::is_same_v<To, int16_t>) return _mm_packs_epi32(lanes[2 * i], lanes.Partner(i));
      if constexpr (std::is_same_v<To, uint16_t>) return SaturateToWords(lanes[2 * i], lanes.Partner(i));
    });
  }
}

// The even bytes (kWhich 0) or the odd ones (1), each in a word.
template <int kWhich, int kCount>
KRV_INLINE Lanes<uint16_t, kCount / 2> UnzipToWords(const Lanes<uint8_t, kCount>& bytes) {
  const auto pick = [](IntVector x) { return kWhich == 0 ? x & KernelConstants::kLowBytes : _mm_srli_epi16(x, 8); };
  return Map<uint16_t>(pick, As<uint16_t>(bytes));
}

// The even samples (kWhich 0) or the odd ones (1).
template <int kWhich, class T, int kCount>
KRV_INLINE Lanes<T, kCount / 2> Unzip(const Lanes<T, kCount>& lanes) {
  if constexpr (sizeof(T) == 1) {
    return Convert<T>(UnzipToWords<kWhich>(lanes));
  } else if constexpr (sizeof(T) == 2) {
    // Extended by its sign, a word passes the signed pack unchanged. For the even ones, 1 x even + 0 x odd does that.
    const auto pick = [](IntVector x) {
      return kWhich == 0 ? _mm_madd_epi16(x, _mm_set1_epi32(1)) : _mm_srai_epi32(x, 16);
    };
    return As<T>(Convert<int16_t>(Map<int32_t>(pick, As<int32_t>(lanes))));
  } else {
    constexpr int kOrder = _MM_SHUFFLE(2 + kWhich, kWhich, 2 + kWhich, kWhich);
    const Lanes<int32_t, kCount> dwords = As<int32_t>(lanes);
    return As<T>(Generate<int32_t, kCount / 2>(
        [&](int i) KRV_INLINE_LAMBDA { return PickDwords<kOrder>(dwords[2 * i], dwords.Partner(i)); }));
  }
}

}  // namespace krv
