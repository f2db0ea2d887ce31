/*
 * Owns the life of the lookup tables: allocation, release and rebuilding on demand. Each table or
 * pair of tables keeps the recipe it was last built from, and UpdateTable returns at once when the
 * new recipe is equal. The buffers must be allocated before the first update.
 */
#include "convert/rgbxyz/transfer_tables.h"

#include <algorithm>
#include <utility>

#include "base/arithmetic.h"

namespace krv {
namespace {

template <class T>
bool Provide(T*& buffer, AllocateFunction allocate) {
  // A buffer that is already there is kept, so calling again after a failure asks only for what is
  // lacking.
  if (buffer == nullptr) buffer = AllocateRecords<T>(allocate, kTransferTableEntries);
  return buffer != nullptr;
}

template <class T>
void ClearLeftovers(T* table, int32_t codes, int32_t formerCodes) {
  // Going from 65536 codes to 256 zeroes the other 65280 entries. When the table grows, the range
  // is empty.
  std::fill(table + codes, table + std::max(codes, formerCodes), T{0});
}

}  // namespace

Status AllocTransferTables(TransferTables& tables, AllocateFunction allocate) {
  const bool complete = Provide(tables.rgbEncodeLut, allocate) && Provide(tables.rgbDecodeLut, allocate) &&
                        Provide(tables.rgbDecodeLut16, allocate) && Provide(tables.xyzEncodeLut, allocate) &&
                        Provide(tables.xyzEncodeLut16, allocate) && Provide(tables.xyzDecodeLut, allocate);
  return complete ? Status::Ok : Status::OutOfMemory;
}

void FreeTransferTables(TransferTables& tables, ReleaseFunction release) {
  AlignedFree(release, tables.rgbEncodeLut);
  AlignedFree(release, tables.rgbDecodeLut);
  AlignedFree(release, tables.rgbDecodeLut16);
  AlignedFree(release, tables.xyzEncodeLut);
  AlignedFree(release, tables.xyzEncodeLut16);
  AlignedFree(release, tables.xyzDecodeLut);
  // This resets the recipes too. Otherwise an equal recipe after a new allocation would skip the
  // build and leave the new buffers unfilled.
  tables = {};
}

void UpdateTable(TransferTables& tables, const RgbDecodeRecipe& recipe) {
  const RgbDecodeRecipe former = std::exchange(tables.rgbDecodeRecipe, recipe);
  if (former == recipe) return;
  BuildDecodeCurve(tables.rgbDecodeLut, recipe.codes, recipe.curve);
  for (int32_t code = 0; code < recipe.codes; ++code) {
    const float light = tables.rgbDecodeLut[code];
    tables.rgbDecodeLut[code] = light * kLinearWhite;
    // The cast truncates, so the half rounds: light 1 gives kLinearWhite + 0.5 and then
    // kLinearWhite, and light 0 gives -0.5 and then 0.
    tables.rgbDecodeLut16[code] = static_cast<uint16_t>(light * (kLinearWhite + 1) - 1.0F + 0.5F);
  }
  ClearLeftovers(tables.rgbDecodeLut, recipe.codes, former.codes);
  ClearLeftovers(tables.rgbDecodeLut16, recipe.codes, former.codes);
}

void UpdateTable(TransferTables& tables, const XyzEncodeRecipe& recipe) {
  // One recipe guards both the float and the 16-bit table, which are built together.
  if (std::exchange(tables.xyzEncodeRecipe, recipe) == recipe) return;
  BuildXyzEncodeCurve(tables.xyzEncodeLut, tables.xyzEncodeLut16, recipe.inputs, recipe.whiteLuminance,
                      MaxCode(recipe.depth));
}

void UpdateTable(TransferTables& tables, const XyzDecodeRecipe& recipe) {
  const XyzDecodeRecipe former = std::exchange(tables.xyzDecodeRecipe, recipe);
  if (former == recipe) return;
  BuildXyzDecodeCurve(tables.xyzDecodeLut, recipe.codes, recipe.whiteLuminance);
  ClearLeftovers(tables.xyzDecodeLut, recipe.codes, former.codes);
}

void UpdateTable(TransferTables& tables, const RgbEncodeRecipe& recipe) {
  if (std::exchange(tables.rgbEncodeRecipe, recipe) == recipe) return;
  BuildEncodeCurve(tables.rgbEncodeLut, kLinearWhite + 1, recipe.curve, recipe.lower, recipe.upper, recipe.scale);
}

}  // namespace krv
