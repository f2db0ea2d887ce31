// The catalogue of FourCC codes by which hosts name formats.
#pragma once

#include <cstdint>
#include <span>

#include "format/format.h"

namespace krv {

enum class FourCCKind : uint8_t {
  Plain,
  LimitedRange,     // an alias that also declares limited-range samples
  ChromaExchanged,  // the host's planes are Y, U, V
};

struct FourCCRow {
  const char* code;
  Format format;
  FourCCKind kind = FourCCKind::Plain;

  constexpr uint32_t FourCC() const { return KRV_FOURCC(code[0], code[1], code[2], code[3]); }
};

// Every row, in the order in which the lookups search them.
std::span<const FourCCRow> FourCCCatalogue();

// Null for a code that is not in the catalogue.
const FourCCRow* FindFourCC(uint32_t fourCC);

// kNoFormat for a code that is not in the catalogue.
Format FourCCToFormat(uint32_t fourCC);

// 0 for an id that names no format.
uint32_t FormatToFourCC(uint32_t format, bool preferAlias);

}  // namespace krv
