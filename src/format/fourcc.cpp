/*
 * Translates between the FourCC codes by which hosts name formats and the library's own format
 * ids. One constant table serves both directions, searched from the top by a linear scan in which
 * the first match wins, so row order is part of the behaviour. Several codes may lead to one
 * format; the kind of a row tells what a code declares beyond the format. The lookups share no
 * mutable state and may be called in any order.
 */
#include "format/fourcc.h"

#include <algorithm>
#include <iterator>

namespace krv {
namespace {

constexpr auto kLimited = FourCCKind::LimitedRange;
constexpr auto kUv = FourCCKind::ChromaExchanged;

// clang-format off
constexpr FourCCRow kCatalogue[] = {
    // Each format's own code comes first, so that the reverse lookup finds it before any other.
    {"VUYA", VUYA}, {"AYUV", AYUV}, {"Y410", Y410}, {"Y416", Y416}, {"UYVY", UYVY}, {"YUY2", YUY2},
    {"YVYU", YVYU}, {"VYUY", VYUY}, {"Y210", Y210}, {"Y216", Y216}, {"v210", v210}, {"Y41P", Y41P},
    {"CLJR", CLJR}, {"Y211", Y211}, {"YV24", YV24}, {"W409", W409}, {"W410", W410}, {"W411", W411},
    {"W412", W412}, {"W416", W416}, {"YV16", YV16}, {"W209", W209}, {"W210", W210}, {"W211", W211},
    {"W212", W212}, {"W216", W216}, {"P210", P210}, {"P216", P216}, {"YV12", YV12}, {"NV12", NV12},
    {"NV21", NV21}, {"NV24", NV24}, {"W009", W009}, {"W010", W010}, {"W011", W011}, {"W012", W012},
    {"W016", W016}, {"P010", P010}, {"P016", P016}, {"410P", Fmt410P}, {"411P", Fmt411P}, {"211P", Fmt211P},
    {"YVU9", YVU9}, {"BGRA", BGRA}, {"ARGB", ARGB}, {"R555", R555}, {"R565", R565}, {"RGB3", RGB3},
    {"BGR3", BGR3}, {"BGR4", BGR4}, {"R24P", R24P}, {"R48P", R48P}, {"Y32F", Y32F}, {"B32F", B32F},
    {"XYZ\x08", XYZ8}, {"XYZ\x0C", XYZ12}, {"PXY\x08", PXY8}, {"PXY\x0A", PXY10}, {"PXY\x0C", PXY12}, {"PXY\x10", PXY16},
    {"R27P", R27P}, {"R30P", R30P}, {"R33P", R33P}, {"R36P", R36P}, {"AR10", AR10}, {"AB10", AB10},
    {"RGBA", RGBA}, {"PXY\x09", PXY9}, {"PXY\x0B", PXY11}, {"DPX\x0A", DPX10}, {"b64a", b64a}, {"R42P", R42P},
    {"W414", W414}, {"PXY\x0E", PXY14}, {"W014", W014}, {"W214", W214}, {"v216", v216}, {"GRAY", GRAY},
    {" Y16", Y16}, {" Y10", Y10}, {"W413", W413}, {"W213", W213}, {"W013", W013}, {"PXY\x0D", PXY13},
    {"R39P", R39P}, {"W415", W415}, {"W215", W215}, {"W015", W015}, {"PXY\x0F", PXY15}, {"R45P", R45P},
    {" Y09", Y09}, {" Y11", Y11}, {" Y12", Y12}, {" Y13", Y13}, {" Y14", Y14}, {" Y15", Y15},
    {"010P", Fmt010P}, {"210P", Fmt210P},

    {"YUYV", YUY2}, {"Y411", Y41P}, {"IMC1", YV12}, {"IMC2", YV12},

    {"UyVy", UYVY, kLimited}, {"YuYv", YUY2, kLimited},
    {"R32C", BGRA, kLimited}, {"argb", ARGB, kLimited}, {"R24C", BGR3, kLimited},

    {"I444", YV24, kUv}, {"I422", YV16, kUv}, {"IYUV", YV12, kUv}, {"I420", YV12, kUv},
    {"IMC3", YV12, kUv}, {"IMC4", YV12, kUv}, {"YUV9", YVU9, kUv},
    {"X409", W409, kUv}, {"X410", W410, kUv}, {"X411", W411, kUv}, {"X412", W412, kUv},
    {"X413", W413, kUv}, {"X414", W414, kUv}, {"X415", W415, kUv}, {"X416", W416, kUv},
    {"X209", W209, kUv}, {"X210", W210, kUv}, {"X211", W211, kUv}, {"X212", W212, kUv},
    {"X213", W213, kUv}, {"X214", W214, kUv}, {"X215", W215, kUv}, {"X216", W216, kUv},
    {"X009", W009, kUv}, {"X010", W010, kUv}, {"X011", W011, kUv}, {"X012", W012, kUv},
    {"X013", W013, kUv}, {"X014", W014, kUv}, {"X015", W015, kUv}, {"X016", W016, kUv},
};
// clang-format on
static_assert(std::size(kCatalogue) == 138);

// The pointer leads into the constant table, so it stays valid for the whole run and the caller
// must not free it.
template <class Predicate>
const FourCCRow* FindRow(Predicate matches) {
  const FourCCRow* row = std::find_if(std::begin(kCatalogue), std::end(kCatalogue), matches);
  // The end iterator points past the last row and must not be read, so a miss becomes null, which
  // the callers test.
  return row == std::end(kCatalogue) ? nullptr : row;
}

// Matching the kind as well keeps aliases out of a plain search: YV12 finds its own row, never
// I420, whose chroma planes are exchanged.
const FourCCRow* FindFormat(uint32_t format, FourCCKind kind) {
  return FindRow([&](const FourCCRow& row) { return row.format == format && row.kind == kind; });
}

}  // namespace

std::span<const FourCCRow> FourCCCatalogue() { return kCatalogue; }

const FourCCRow* FindFourCC(uint32_t fourCC) {
  return FindRow([&](const FourCCRow& row) { return row.FourCC() == fourCC; });
}

// Drops the kind: I420 and YV12 both give YV12. A caller that must know about exchanged planes or
// limited range needs the row from FindFourCC.
Format FourCCToFormat(uint32_t fourCC) {
  const FourCCRow* row = FindFourCC(fourCC);
  return row != nullptr ? row->format : kNoFormat;
}

uint32_t FormatToFourCC(uint32_t format, bool preferAlias) {
  // Format71 has no row of its own, so without this step the result would be 0.
  if (format == Format71) format = b64a;  // two layouts share this code; the catalogue leads to one of them
  // With preferAlias, BGRA gives R32C. YV24 has no limited-range row, so it falls through to its
  // plain code.
  const FourCCRow* row = preferAlias ? FindFormat(format, kLimited) : nullptr;
  if (row == nullptr) row = FindFormat(format, FourCCKind::Plain);
  return row != nullptr ? row->FourCC() : 0;
}

}  // namespace krv
