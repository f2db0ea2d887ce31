// The curve tables that all X'Y'Z' stages of a context share. They are written while a pipeline is built and only read
// while it runs. Each direction has tables of its own, since one pipeline can hold a stage of both.
#pragma once

#include <cstdint>

#include "base/aligned_memory.h"
#include "base/status.h"
#include "colour/curves.h"

namespace krv {

// Reference white in linear light, and the last index of a table whose input has 16 bits.
inline constexpr int32_t kLinearWhite = 65535;

// Every buffer has room for the longest table, and so for any 16-bit index.
inline constexpr int32_t kTransferTableEntries = XyzEncodeEntries(kLinearWhite + 1);

// A recipe is all that a table depends on. One of zeros matches no request.
struct RgbDecodeRecipe {
  int32_t codes;
  RgbCurve curve;
  bool operator==(const RgbDecodeRecipe&) const = default;
};

struct XyzEncodeRecipe {
  int32_t inputs;  // up to reference white
  int32_t depth;
  float whiteLuminance;
  bool operator==(const XyzEncodeRecipe&) const = default;
};

struct XyzDecodeRecipe {
  int32_t codes;
  float whiteLuminance;
  bool operator==(const XyzDecodeRecipe&) const = default;
};

struct RgbEncodeRecipe {
  RgbCurve curve;
  float lower;
  float upper;
  float scale;
  bool operator==(const RgbEncodeRecipe&) const = default;
};

// Valid when zeroed. A DecodeLut takes a code to linear light, an EncodeLut takes linear light to a code.
struct TransferTables {
  float* rgbDecodeLut;
  uint16_t* rgbDecodeLut16;
  RgbDecodeRecipe rgbDecodeRecipe;

  float* xyzEncodeLut;
  uint16_t* xyzEncodeLut16;
  XyzEncodeRecipe xyzEncodeRecipe;

  float* xyzDecodeLut;
  XyzDecodeRecipe xyzDecodeRecipe;

  float* rgbEncodeLut;
  RgbEncodeRecipe rgbEncodeRecipe;
};

// Allocates the buffers that are still missing. Those before a failure stay.
Status AllocTransferTables(TransferTables& tables, AllocateFunction allocate);

void FreeTransferTables(TransferTables& tables, ReleaseFunction release);

// Each builds its table unless that already follows the recipe. A DecodeLut is 0 past its codes, so that a sample with
// bits above its depth never meets what an earlier request left there.
void UpdateTable(TransferTables& tables, const RgbDecodeRecipe& recipe);
void UpdateTable(TransferTables& tables, const XyzEncodeRecipe& recipe);
void UpdateTable(TransferTables& tables, const XyzDecodeRecipe& recipe);
void UpdateTable(TransferTables& tables, const RgbEncodeRecipe& recipe);

}  // namespace krv
