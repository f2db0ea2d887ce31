// Format ids, colour families, and the series of formats that differ only in depth.
#pragma once

#include <array>
#include <cstdint>

#include "krv.h"

namespace krv {

using Format = KRVFormat;

inline constexpr Format kNoFormat = KRV_NO_FORMAT;
inline constexpr uint32_t kFormatIdCount = 100;

// Records have room for four planes. Formats use at most three; the fourth entry describes packed alpha.
inline constexpr int kMaxPlanes = 4;
inline constexpr int kColourComponents = 3;

enum class Family : uint8_t { Yuv, Rgb, Xyz };

// Components in the order of their planes. Routines index their pixels and their plane arrays with these.
inline constexpr int kY = 0, kV = 1, kU = 2;
inline constexpr int kR = 0, kG = 1, kB = 2;

inline constexpr int kMinDepth = 8;
inline constexpr int kMinDeepDepth = 9;
inline constexpr int kMaxDepth = 16;

struct DepthSeries {
  std::array<Format, kMaxDepth - kMinDepth + 1> formats;

  constexpr Format operator[](int depth) const { return formats[depth - kMinDepth]; }
};

inline constexpr DepthSeries kPlanarYuv444{{YV24, W409, W410, W411, W412, W413, W414, W415, W416}};
inline constexpr DepthSeries kPlanarYuv422{{YV16, W209, W210, W211, W212, W213, W214, W215, W216}};
inline constexpr DepthSeries kPlanarYuv420{{YV12, W009, W010, W011, W012, W013, W014, W015, W016}};
inline constexpr DepthSeries kPlanarRgb{{R24P, R27P, R30P, R33P, R36P, R39P, R42P, R45P, R48P}};
inline constexpr DepthSeries kPlanarXyz{{PXY8, PXY9, PXY10, PXY11, PXY12, PXY13, PXY14, PXY15, PXY16}};
inline constexpr DepthSeries kGrey{{GRAY, Y09, Y10, Y11, Y12, Y13, Y14, Y15, Y16}};

}  // namespace krv
