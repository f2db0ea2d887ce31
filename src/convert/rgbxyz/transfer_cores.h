// The scalar arithmetic between R, G, B and X', Y', Z', which defines the results of both lanes. An EncodeLut holds
// nothing outside the destination's codes, so no core clamps what it reads there.
#pragma once

#include <algorithm>
#include <cstdint>

#include "convert/rgbxyz/transfer_params.h"
#include "convert/rgbxyz/transfer_tables.h"
#include "format/layouts.h"

namespace krv {

// Truncates into 0..top. A NaN becomes 0.
inline int32_t TruncatedCode(float value, int32_t top) {
  return static_cast<int32_t>(std::min<float>(top, std::max(0.0F, value)));
}

// For values that cannot be negative.
inline Colour<int32_t> RoundedHalfUp(const Colour<float>& values) {
  const auto round = [](float value) { return static_cast<int32_t>(value + 0.5F); };
  return {round(values[0]), round(values[1]), round(values[2])};
}

// The indexes 0..top of values that `scale` brings into that range, whatever they are.
inline Colour<int32_t> ScaledIndexes(const Colour<float>& values, float scale, int32_t top) {
  const auto index = [&](float value) { return TruncatedCode(value * scale + 0.5F, top); };
  return {index(values[0]), index(values[1]), index(values[2])};
}

template <class T>
Colour<T> EntriesAt(const T* table, const Colour<int32_t>& indexes) {
  return {table[indexes[0]], table[indexes[1]], table[indexes[2]]};
}

// Linear light in the other colour space.
inline Colour<float> DecodeAndMix(const FloatTransfer& transfer, const Colour<int32_t>& codes) {
  const Colour<float> light = EntriesAt(transfer.decodeLut, codes);
  const auto mix = [&](const Vector3& row) { return row[0] * light[0] + row[1] * light[1] + row[2] * light[2]; };
  return {mix(transfer.matrix[0]), mix(transfer.matrix[1]), mix(transfer.matrix[2])};
}

// Towards X'Y'Z' no index needs a clamp: the matrix is positive, and the EncodeLut reaches past the Z of white.
struct RgbToXyzFloat {
  using Params = RgbXyzParams;
  Params params;

  Colour<int32_t> operator()(const Colour<int32_t>& rgb) const {
    return RoundedHalfUp(EntriesAt(params.floatLane.encodeLut, RoundedHalfUp(DecodeAndMix(params.floatLane, rgb))));
  }
};

struct RgbToXyzFixed {
  using Params = RgbXyzParams;
  Params params;

  Colour<int32_t> operator()(const Colour<int32_t>& rgb) const {
    const FixedTransfer& transfer = params.fixedLane;
    const Colour<uint16_t> light = EntriesAt(transfer.decodeLut, rgb);
    const auto code = [&](int r) -> int32_t {
      const auto term = [&](int c) { return uint32_t{transfer.magnitudes[r][c]} * light[c] >> 16; };
      return transfer.encodeLut[(term(kR) + term(kG) + term(kB)) << transfer.rowShifts[r]];
    };
    return {code(0), code(1), code(2)};
  }
};

// The EncodeLut's entries as they are. Colours outside the RGB gamut are clipped in linear light.
struct XyzToUnroundedRgb {
  using Params = XyzRgbParams;
  Params params;

  Colour<float> operator()(const Colour<int32_t>& xyz) const {
    return EntriesAt(params.transfer.encodeLut, ScaledIndexes(DecodeAndMix(params.transfer, xyz), 1, kLinearWhite));
  }
};

struct XyzToRgbFloat {
  using Params = XyzRgbParams;
  XyzToUnroundedRgb unrounded;

  Colour<int32_t> operator()(const Colour<int32_t>& xyz) const { return RoundedHalfUp(unrounded(xyz)); }
};

}  // namespace krv
