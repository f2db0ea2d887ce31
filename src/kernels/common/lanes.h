// The samples of one kernel step, in as many vectors as they fill, and the ways to rearrange them. Every loop here has
// a constant count, so that a Lanes only ever lives in registers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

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
  KRV_INLINE VectorOf<T> Partner(int i) const { return vectors[std::min(2 * i + 1, kVectors - 1)]; }
};

// Applies f to the first vectors of its arguments, then to the second ones, and so on. Its results hold lanes of To.
template <class To, class Function, class T, int kCount, class... More>
KRV_INLINE Lanes<To, kCount> Map(const Function& f, const Lanes<T, kCount>& lanes, const More&... more) {
  static_assert(sizeof(To) == sizeof(T));
  Lanes<To, kCount> result;
  for (int i = 0; i < result.kVectors; ++i) result[i] = f(lanes[i], more[i]...);
  return result;
}

template <class T, int kCount>
KRV_INLINE Lanes<T, kCount> Filled(T value) {
  Lanes<T, kCount> result;
  for (VectorOf<T>& vector : result.vectors) {
    if constexpr (std::is_floating_point_v<T>) {
      vector = _mm_set1_ps(value);
    } else {
      vector = SplatLanes<T>(value);
    }
  }
  return result;
}

// The same bytes as lanes of another type.
template <class To, class T, int kCount>
KRV_INLINE auto As(const Lanes<T, kCount>& lanes) {
  Lanes<To, Lanes<T, kCount>::kBytes / int{sizeof(To)}> result;
  for (int i = 0; i < result.kVectors; ++i) result[i] = reinterpret_cast<VectorOf<To>>(lanes[i]);
  return result;
}

// Samples `index` to `index + kCount - 1` of a row, and no other byte.
template <class T, int kCount, AccessVariant kForm>
KRV_INLINE Lanes<T, kCount> LoadLanes(const uint8_t* row, ptrdiff_t index) {
  Lanes<uint8_t, Lanes<T, kCount>::kBytes> bytes;
  constexpr int kLast = (bytes.kVectors - 1) * kVectorBytes;
  const uint8_t* p = row + index * ptrdiff_t{sizeof(T)};
  for (int i = 0; i < bytes.kVectors - 1; ++i) bytes[i] = LoadVector<kForm>(p + i * kVectorBytes);
  bytes[bytes.kVectors - 1] = LoadVector<kForm, bytes.kBytes - kLast>(p + kLast);
  return As<T>(bytes);
}

template <AccessVariant kForm, class T, int kCount>
KRV_INLINE void StoreLanes(uint8_t* row, ptrdiff_t index, const Lanes<T, kCount>& lanes) {
  using Bytes = Lanes<uint8_t, Lanes<T, kCount>::kBytes>;
  constexpr int kLast = (Bytes::kVectors - 1) * kVectorBytes;
  const Bytes bytes = As<uint8_t>(lanes);
  uint8_t* p = row + index * ptrdiff_t{sizeof(T)};
  for (int i = 0; i < Bytes::kVectors - 1; ++i) StoreVector<kForm>(p + i * kVectorBytes, bytes[i]);
  StoreVector<kForm, Bytes::kBytes - kLast>(p + kLast, bytes[Bytes::kVectors - 1]);
}

// a0, b0, a1, b1 and so on.
template <class T, int kCount>
KRV_INLINE Lanes<T, 2 * kCount> Zip(const Lanes<T, kCount>& a, const Lanes<T, kCount>& b) {
  Lanes<T, 2 * kCount> result;
  for (int i = 0; i < result.kVectors; ++i) {
    const VectorOf<T> x = a[i / 2];
    const VectorOf<T> y = b[i / 2];
    if constexpr (std::is_floating_point_v<T>) {
      result[i] = i % 2 == 0 ? _mm_unpacklo_ps(x, y) : _mm_unpackhi_ps(x, y);
    } else if constexpr (sizeof(T) == 4) {
      result[i] = i % 2 == 0 ? _mm_unpacklo_epi32(x, y) : _mm_unpackhi_epi32(x, y);
    } else if constexpr (sizeof(T) == 2) {
      result[i] = i % 2 == 0 ? _mm_unpacklo_epi16(x, y) : _mm_unpackhi_epi16(x, y);
    } else {
      result[i] = i % 2 == 0 ? _mm_unpacklo_epi8(x, y) : _mm_unpackhi_epi8(x, y);
    }
  }
  return result;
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
    Lanes<To, kCount> result;
    for (int i = 0; i < result.kVectors; ++i) {
      if constexpr (std::is_same_v<To, uint8_t>) result[i] = _mm_packus_epi16(lanes[2 * i], lanes.Partner(i));
      if constexpr (std::is_same_v<To, int16_t>) result[i] = _mm_packs_epi32(lanes[2 * i], lanes.Partner(i));
      if constexpr (std::is_same_v<To, uint16_t>) result[i] = SaturateToWords(lanes[2 * i], lanes.Partner(i));
    }
    return result;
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
    // Extended by its sign, a word passes the signed pack unchanged.
    const auto pick = [](IntVector x) { return _mm_srai_epi32(kWhich == 0 ? _mm_slli_epi32(x, 16) : x, 16); };
    return As<T>(Convert<int16_t>(Map<int32_t>(pick, As<int32_t>(lanes))));
  } else {
    constexpr int kOrder = _MM_SHUFFLE(2 + kWhich, kWhich, 2 + kWhich, kWhich);
    const Lanes<int32_t, kCount> dwords = As<int32_t>(lanes);
    Lanes<int32_t, kCount / 2> result;
    for (int i = 0; i < result.kVectors; ++i) result[i] = PickDwords<kOrder>(dwords[2 * i], dwords.Partner(i));
    return As<T>(result);
  }
}

}  // namespace krv
