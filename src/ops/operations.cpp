/*
 * Fills the conversion table by handing it to the registration functions of each group of
 * operations in turn, so a new operation becomes reachable through a call here.
 */
#include "ops/operations.h"

#include "ops/brightness.h"
#include "ops/chroma_resample.h"
#include "ops/colour_matrix.h"
#include "ops/level_map.h"
#include "ops/op_id.h"
#include "ops/overlay.h"
#include "ops/scaler.h"
#include "ops/sharpen.h"

namespace krv {

void RegisterOperations(ConversionTable& table) {
  RegisterLevelMapRows(table);
  RegisterLevelMapKernels(table);
  RegisterChromaFilters(table);
  RegisterSimpleResampling(table);
  RegisterScaler(table);
  // The copy is set directly, as a row without a kernel.
  SetRow(table.Op(kOpRowCopy), Lane::Direct, CopyRow);
  RegisterColourMatrixRows(table);
  RegisterColourMatrixKernels(table);
  RegisterBrightnessRows(table);
  RegisterBrightnessKernels(table);
  RegisterSharpenRows(table);
  RegisterSharpenKernels(table);
  RegisterOverlayRows(table);
}

}  // namespace krv
