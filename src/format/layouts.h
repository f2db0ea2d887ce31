// Where the samples of each format lie in memory. A layout is stated once and serves every conversion family; the
// kernels read the same facts (kernels/common/vector_layouts.h).
//
// A 4:4:4 layout offers
//   kFormat, kPlanes              its id (kNoFormat if it serves a whole depth series) and its planes
//   Value                         int32_t, or float for the float formats
//   kHasAlpha                     whether Load gives an alpha that is worth carrying
//   Load(src, x), Store(dst, x, pixel)
// Load widens short fields to 8 bits by a plain shift, and Store narrows them by one. Neither clamps.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "base/samples.h"
#include "format/format.h"

namespace krv {

// The current row of each plane.
using Planes = uint8_t* const*;
using ConstPlanes = const uint8_t* const*;

// Three colour components in the order of their planes: Y, V, U or R, G, B or X, Y, Z.
template <class Value>
using Colour = std::array<Value, kColourComponents>;

inline constexpr uint8_t kOpaque = 255;

template <class Value>
struct Pixel {
  Colour<Value> colour;
  uint8_t alpha = kOpaque;  // only ever carried between 8-bit formats
};

template <class T>
constexpr T SwapIfBigEndian(T word, std::endian order) {
  if constexpr (std::is_same_v<T, uint16_t>) {
    if (order == std::endian::big) return __builtin_bswap16(word);
  } else if constexpr (std::is_same_v<T, uint32_t>) {
    if (order == std::endian::big) return __builtin_bswap32(word);
  }
  return word;
}

// One plane for each component.
template <Format kId, class T>
struct Planar {
  using Sample = T;
  using Value = int32_t;
  static constexpr Format kFormat = kId;
  static constexpr int kPlanes = 3;
  static constexpr bool kHasAlpha = false;

  static Pixel<Value> Load(ConstPlanes src, ptrdiff_t x) {
    return {{LoadSample<T>(src[0], x), LoadSample<T>(src[1], x), LoadSample<T>(src[2], x)}};
  }
  static void Store(Planes dst, ptrdiff_t x, const Pixel<Value>& pixel) {
    for (int c = 0; c < kColourComponents; ++c) StoreSample<T>(dst[c], x, pixel.colour[c]);
  }
};

// The position of each component among the samples of a pixel.
struct Offsets {
  int of[kColourComponents];

  constexpr int Fourth() const { return (0 + 1 + 2 + 3) - (of[0] + of[1] + of[2]); }
};

enum class Fourth : uint8_t {
  Absent,   // three samples a pixel
  Alpha,    // read, and written with the source's
  Opaque,   // never read, written with its maximum
  Padding,  // never read, written 0
};

template <class T>
inline constexpr T kOpaqueSample = std::is_floating_point_v<T> ? T{1} : std::numeric_limits<T>::max();

// Whole samples side by side in one plane.
template <Format kId, class T, Offsets kAt, Fourth kFourthIs, std::endian kOrder = std::endian::little>
struct Interleaved {
  using Sample = T;
  using Value = std::conditional_t<std::is_floating_point_v<T>, float, int32_t>;
  static constexpr Format kFormat = kId;
  static constexpr int kPlanes = 1;
  static constexpr Offsets kOffsets = kAt;
  static constexpr Fourth kFourth = kFourthIs;
  static constexpr bool kHasAlpha = kFourth == Fourth::Alpha;
  static constexpr int kSamples = kFourth == Fourth::Absent ? 3 : 4;

  static Pixel<Value> Load(ConstPlanes src, ptrdiff_t x) {
    const auto at = [&](int offset) { return SwapIfBigEndian(LoadSample<T>(src[0], x * kSamples + offset), kOrder); };
    Pixel<Value> pixel{{at(kAt.of[0]), at(kAt.of[1]), at(kAt.of[2])}};
    if constexpr (kHasAlpha) pixel.alpha = at(kAt.Fourth());
    return pixel;
  }
  static void Store(Planes dst, ptrdiff_t x, const Pixel<Value>& pixel) {
    const auto put = [&](int offset, T sample) {
      StoreSample<T>(dst[0], x * kSamples + offset, SwapIfBigEndian(sample, kOrder));
    };
    for (int c = 0; c < kColourComponents; ++c) put(kAt.of[c], static_cast<T>(pixel.colour[c]));
    if constexpr (kFourth == Fourth::Alpha) put(kAt.Fourth(), pixel.alpha);
    if constexpr (kFourth == Fourth::Opaque) put(kAt.Fourth(), kOpaqueSample<T>);
    if constexpr (kFourth == Fourth::Padding) put(kAt.Fourth(), 0);
  }
};

// A field narrower than 8 bits holds the top bits of an 8-bit sample.
struct Field {
  int shift;
  int bits;

  constexpr int Dropped() const { return bits < 8 ? 8 - bits : 0; }
  constexpr uint32_t Mask() const { return (1U << bits) - 1; }
  constexpr int32_t Extract(uint32_t word) const { return static_cast<int32_t>((word >> shift & Mask()) << Dropped()); }
  constexpr uint32_t Place(int32_t sample) const { return static_cast<uint32_t>(sample) >> Dropped() << shift; }
};

struct Fields {
  Field of[kColourComponents];
  uint32_t fixedBits = 0;  // an opaque alpha field
};

// One word a pixel.
template <Format kId, class T, Fields kAt, std::endian kOrder = std::endian::little>
struct BitFields {
  using Word = T;
  using Value = int32_t;
  static constexpr Format kFormat = kId;
  static constexpr int kPlanes = 1;
  static constexpr Fields kFields = kAt;
  static constexpr bool kHasAlpha = false;

  static Pixel<Value> Load(ConstPlanes src, ptrdiff_t x) {
    const uint32_t word = SwapIfBigEndian(LoadSample<T>(src[0], x), kOrder);
    return {{kAt.of[0].Extract(word), kAt.of[1].Extract(word), kAt.of[2].Extract(word)}};
  }
  static void Store(Planes dst, ptrdiff_t x, const Pixel<Value>& pixel) {
    uint32_t word = kAt.fixedBits;
    for (int c = 0; c < kColourComponents; ++c) word += kAt.of[c].Place(pixel.colour[c]);
    StoreSample<T>(dst[0], x, SwapIfBigEndian(static_cast<T>(word), kOrder));
  }
};

constexpr Offsets RgbAt(int r, int g, int b) { return {{r, g, b}}; }
constexpr Offsets YuvAt(int y, int u, int v) { return {{y, v, u}}; }
constexpr Offsets XyzAt(int x, int y, int z) { return {{x, y, z}}; }
constexpr Fields RgbIn(Field r, Field g, Field b, uint32_t alpha = 0) { return {{r, g, b}, alpha}; }
constexpr Fields YuvIn(Field y, Field u, Field v, uint32_t alpha = 0) { return {{y, v, u}, alpha}; }

using BGRA = Interleaved<Format::BGRA, uint8_t, RgbAt(2, 1, 0), Fourth::Alpha>;
using ARGB = Interleaved<Format::ARGB, uint8_t, RgbAt(1, 2, 3), Fourth::Alpha>;
using BGR4 = Interleaved<Format::BGR4, uint8_t, RgbAt(2, 1, 0), Fourth::Padding>;
using RGB3 = Interleaved<Format::RGB3, uint8_t, RgbAt(0, 1, 2), Fourth::Absent>;
using BGR3 = Interleaved<Format::BGR3, uint8_t, RgbAt(2, 1, 0), Fourth::Absent>;
using b64a = Interleaved<Format::b64a, uint16_t, RgbAt(2, 1, 0), Fourth::Opaque>;
using Format71 = Interleaved<Format::Format71, uint16_t, RgbAt(1, 2, 3), Fourth::Opaque, std::endian::big>;
using B32F = Interleaved<Format::B32F, float, RgbAt(2, 1, 0), Fourth::Opaque>;

// Repacking writes RGBA's fourth byte 0; the matrix from YUV writes it 255.
using RGBA = Interleaved<Format::RGBA, uint8_t, RgbAt(0, 1, 2), Fourth::Padding>;
using OpaqueRGBA = Interleaved<Format::RGBA, uint8_t, RGBA::kOffsets, Fourth::Opaque>;

using R555 = BitFields<Format::R555, uint16_t, RgbIn({10, 5}, {5, 5}, {0, 5})>;
using R565 = BitFields<Format::R565, uint16_t, RgbIn({11, 5}, {5, 6}, {0, 5})>;
using AR10 = BitFields<Format::AR10, uint32_t, RgbIn({2, 10}, {12, 10}, {22, 10}, 3)>;
using AB10 = BitFields<Format::AB10, uint32_t, RgbIn({22, 10}, {12, 10}, {2, 10}, 3)>;
using DPX10 = BitFields<Format::DPX10, uint32_t, RgbIn({2, 10}, {12, 10}, {22, 10}), std::endian::big>;

using VUYA = Interleaved<Format::VUYA, uint8_t, YuvAt(2, 1, 0), Fourth::Alpha>;
using AYUV = Interleaved<Format::AYUV, uint8_t, YuvAt(1, 2, 3), Fourth::Alpha>;
using Y416 = Interleaved<Format::Y416, uint16_t, YuvAt(1, 0, 2), Fourth::Opaque>;
using Y32F = Interleaved<Format::Y32F, float, YuvAt(2, 1, 0), Fourth::Opaque>;
using Y410 = BitFields<Format::Y410, uint32_t, YuvIn({10, 10}, {0, 10}, {20, 10}, 3U << 30)>;

using XYZ8 = Interleaved<Format::XYZ8, uint8_t, XyzAt(0, 1, 2), Fourth::Absent>;
using XYZ12 = Interleaved<Format::XYZ12, uint16_t, XyzAt(0, 1, 2), Fourth::Absent>;

using R24P = Planar<Format::R24P, uint8_t>;
using YV24 = Planar<Format::YV24, uint8_t>;
using PXY8 = Planar<Format::PXY8, uint8_t>;
using R30P = Planar<Format::R30P, uint16_t>;
using R48P = Planar<Format::R48P, uint16_t>;
using W410 = Planar<Format::W410, uint16_t>;
using W416 = Planar<Format::W416, uint16_t>;
using PXY10 = Planar<Format::PXY10, uint16_t>;
using PXY12 = Planar<Format::PXY12, uint16_t>;

// Any depth from 9 to 16 bits.
using RxxP = Planar<kNoFormat, uint16_t>;
using W4xx = Planar<kNoFormat, uint16_t>;
using PXYxx = Planar<kNoFormat, uint16_t>;

}  // namespace krv
