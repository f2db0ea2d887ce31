// Where the samples lie in the YUV formats whose pixels share their chroma. The kernels read the same facts.
//
// A row is a sequence of sites: a chroma pair and the luma samples that share it. A layout offers
//   kFormat, kPlanes
//   kShare                        the luma samples of a site
//   kGroupSites                   the sites of a group, which is the least that can be stored
//   Load(src, group, k)           site k of a group
//   Store(dst, group, sites)      a whole group
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/samples.h"
#include "format/layouts.h"

namespace krv {

template <int kShare>
struct Site {
  std::array<int32_t, kShare> luma;
  int32_t v;
  int32_t u;
};

// One plane for each component.
template <Format kId, class T, int kLumaSamples>
struct SubsampledPlanar {
  static constexpr Format kFormat = kId;
  static constexpr int kPlanes = 3;
  static constexpr int kShare = kLumaSamples;
  static constexpr int kGroupSites = 1;

  static Site<kShare> Load(ConstPlanes src, ptrdiff_t group, int /*k*/) {
    Site<kShare> site{{}, LoadSample<T>(src[kV], group), LoadSample<T>(src[kU], group)};
    for (int i = 0; i < kShare; ++i) site.luma[i] = LoadSample<T>(src[kY], group * kShare + i);
    return site;
  }
  static void Store(Planes dst, ptrdiff_t group, const Site<kShare>* site) {
    for (int i = 0; i < kShare; ++i) StoreSample<T>(dst[kY], group * kShare + i, site->luma[i]);
    StoreSample<T>(dst[kV], group, site->v);
    StoreSample<T>(dst[kU], group, site->u);
  }
};

// The position of each sample among the four of a pair of pixels.
struct PairOffsets {
  int y0, y1, u, v;
};

inline constexpr PairOffsets kUyvyOrder{.y0 = 1, .y1 = 3, .u = 0, .v = 2};
inline constexpr PairOffsets kVyuyOrder{.y0 = 1, .y1 = 3, .u = 2, .v = 0};
inline constexpr PairOffsets kYuyvOrder{.y0 = 0, .y1 = 2, .u = 1, .v = 3};
inline constexpr PairOffsets kYvyuOrder{.y0 = 0, .y1 = 2, .u = 3, .v = 1};

// Whole samples side by side, each above kShift unused bits.
template <Format kId, class T, PairOffsets kAt, int kShift = 0>
struct PackedPairs {
  static constexpr Format kFormat = kId;
  static constexpr int kPlanes = 1;
  static constexpr int kShare = 2;
  static constexpr int kGroupSites = 1;
  static constexpr PairOffsets kOffsets = kAt;

  static Site<kShare> Load(ConstPlanes src, ptrdiff_t group, int /*k*/) {
    const auto at = [&](int offset) { return LoadSample<T>(src[0], 4 * group + offset) >> kShift; };
    return {{at(kAt.y0), at(kAt.y1)}, at(kAt.v), at(kAt.u)};
  }
  static void Store(Planes dst, ptrdiff_t group, const Site<kShare>* site) {
    const auto put = [&](int offset, int32_t sample) { StoreSample<T>(dst[0], 4 * group + offset, sample << kShift); };
    put(kAt.y0, site->luma[0]);
    put(kAt.y1, site->luma[1]);
    put(kAt.u, site->u);
    put(kAt.v, site->v);
  }
};

// Twelve 10-bit samples in UYVY order, three to a 32-bit word from the low end.
struct v210 {
  static constexpr Format kFormat = Format::v210;
  static constexpr int kPlanes = 1;
  static constexpr int kShare = 2;
  static constexpr int kGroupSites = 3;
  static constexpr int kGroupPixels = kShare * kGroupSites;
  static constexpr int kGroupWords = 4;
  static constexpr int kWordSamples = 3;
  static constexpr int kBits = 10;

  // Of sample n of a group.
  static constexpr int WordOf(int n) { return n / kWordSamples; }
  static constexpr Field FieldOf(int n) { return {n % kWordSamples * kBits, kBits}; }

  static Site<kShare> Load(ConstPlanes src, ptrdiff_t group, int k) {
    const auto at = [&](int offset) {
      const int n = 4 * k + offset;
      return FieldOf(n).Extract(LoadSample<uint32_t>(src[0], group * kGroupWords + WordOf(n)));
    };
    return {{at(kUyvyOrder.y0), at(kUyvyOrder.y1)}, at(kUyvyOrder.v), at(kUyvyOrder.u)};
  }
  static void Store(Planes dst, ptrdiff_t group, const Site<kShare>* sites) {
    std::array<uint32_t, kGroupWords> words{};
    const auto put = [&](int n, int32_t sample) { words[WordOf(n)] |= FieldOf(n).Place(sample); };
    for (int k = 0; k < kGroupSites; ++k) {
      put(4 * k + kUyvyOrder.y0, sites[k].luma[0]);
      put(4 * k + kUyvyOrder.y1, sites[k].luma[1]);
      put(4 * k + kUyvyOrder.u, sites[k].u);
      put(4 * k + kUyvyOrder.v, sites[k].v);
    }
    for (int w = 0; w < kGroupWords; ++w) StoreSample<uint32_t>(dst[0], group * kGroupWords + w, words[w]);
  }
};

// U0 Y0 V0 Y1 U4 Y2 V4 Y3 Y4 Y5 Y6 Y7.
struct Y41P {
  static constexpr Format kFormat = Format::Y41P;
  static constexpr int kPlanes = 1;
  static constexpr int kShare = 4;
  static constexpr int kGroupSites = 2;
  static constexpr int kGroupBytes = 12;
  static constexpr std::array<Site<kShare>, kGroupSites> kAt{{{{1, 3, 5, 7}, 2, 0}, {{8, 9, 10, 11}, 6, 4}}};

  static Site<kShare> Load(ConstPlanes src, ptrdiff_t group, int k) {
    const uint8_t* bytes = src[0] + group * kGroupBytes;
    Site<kShare> site{{}, bytes[kAt[k].v], bytes[kAt[k].u]};
    for (int i = 0; i < kShare; ++i) site.luma[i] = bytes[kAt[k].luma[i]];
    return site;
  }
  static void Store(Planes dst, ptrdiff_t group, const Site<kShare>* sites) {
    uint8_t* bytes = dst[0] + group * kGroupBytes;
    for (int k = 0; k < kGroupSites; ++k) {
      for (int i = 0; i < kShare; ++i) StoreSample<uint8_t>(bytes, kAt[k].luma[i], sites[k].luma[i]);
      StoreSample<uint8_t>(bytes, kAt[k].v, sites[k].v);
      StoreSample<uint8_t>(bytes, kAt[k].u, sites[k].u);
    }
  }
};

// The top bits of a site's six samples in one 32-bit word.
struct CLJR {
  static constexpr Format kFormat = Format::CLJR;
  static constexpr int kPlanes = 1;
  static constexpr int kShare = 4;
  static constexpr int kGroupSites = 1;
  static constexpr std::array<Field, kShare> kLumaFields{{{12, 5}, {17, 5}, {22, 5}, {27, 5}}};
  static constexpr Field kVField{0, 6};
  static constexpr Field kUField{6, 6};

  static Site<kShare> Load(ConstPlanes src, ptrdiff_t group, int /*k*/) {
    const auto word = LoadSample<uint32_t>(src[0], group);
    Site<kShare> site{{}, kVField.Extract(word), kUField.Extract(word)};
    for (int i = 0; i < kShare; ++i) site.luma[i] = kLumaFields[i].Extract(word);
    return site;
  }
  static void Store(Planes dst, ptrdiff_t group, const Site<kShare>* site) {
    uint32_t word = kVField.Place(site->v) | kUField.Place(site->u);
    for (int i = 0; i < kShare; ++i) word |= kLumaFields[i].Place(site->luma[i]);
    StoreSample<uint32_t>(dst[0], group, word);
  }
};

using UYVY = PackedPairs<Format::UYVY, uint8_t, kUyvyOrder>;
using YUY2 = PackedPairs<Format::YUY2, uint8_t, kYuyvOrder>;
using YVYU = PackedPairs<Format::YVYU, uint8_t, kYvyuOrder>;
using VYUY = PackedPairs<Format::VYUY, uint8_t, kVyuyOrder>;
using Y210 = PackedPairs<Format::Y210, uint16_t, kYuyvOrder, 6>;
using Y216 = PackedPairs<Format::Y216, uint16_t, kYuyvOrder>;
using v216 = PackedPairs<Format::v216, uint16_t, kUyvyOrder>;

using YV16 = SubsampledPlanar<Format::YV16, uint8_t, 2>;
using W210 = SubsampledPlanar<Format::W210, uint16_t, 2>;
using W216 = SubsampledPlanar<Format::W216, uint16_t, 2>;
using Fmt411P = SubsampledPlanar<Format::Fmt411P, uint8_t, 4>;

// 2:1:1 is 4:2:2 of half the width, and its routines count luma samples.
using Y211 = PackedPairs<Format::Y211, uint8_t, kYuyvOrder>;
using Fmt211P = SubsampledPlanar<Format::Fmt211P, uint8_t, 2>;

}  // namespace krv
