// Access to samples in the host's planes, which may lie at any address.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>

namespace krv {

template <class T>
T LoadSample(const uint8_t* row, ptrdiff_t index) {
  T value;
  std::memcpy(&value, row + index * ptrdiff_t{sizeof(T)}, sizeof value);
  return value;
}

template <class T, class Value>
void StoreSample(uint8_t* row, ptrdiff_t index, Value value) {
  const auto sample = static_cast<T>(value);
  std::memcpy(row + index * ptrdiff_t{sizeof(T)}, &sample, sizeof sample);
}

inline void FillRow16(uint8_t* row, uint16_t value, ptrdiff_t count) {
  for (ptrdiff_t x = 0; x < count; ++x) StoreSample<uint16_t>(row, x, value);
}

// Fills every lane of a parameter block's vector with `value`, cut to the lane's type.
template <class Lanes, class Value>
constexpr void SplatConstant(Lanes& lanes, Value value) {
  using Lane = std::remove_reference_t<decltype(lanes[0])>;
  std::fill(std::begin(lanes), std::end(lanes), static_cast<Lane>(value));
}

}  // namespace krv
