// Enters the conversions that only move, widen or narrow samples into the conversion table.
#pragma once

#include "stage/conversion_table.h"

namespace krv {

// The scalar loops. Bit fields, V210 and float YUV have kernels below but no rows function of
// their own in this list.
void RegisterRgbRepackRows(ConversionTable& table);
void RegisterYuvRepackRows(ConversionTable& table);
void RegisterXyzRepackRows(ConversionTable& table);
void RegisterChromaInterleaveRows(ConversionTable& table);

void RegisterRgbRepackKernels(ConversionTable& table);
void RegisterRgbFieldKernels(ConversionTable& table);
void RegisterYuvRepackKernels(ConversionTable& table);
void RegisterV210Kernels(ConversionTable& table);
void RegisterFloatYuvKernels(ConversionTable& table);
void RegisterXyzRepackKernels(ConversionTable& table);
void RegisterChromaInterleaveKernels(ConversionTable& table);

// Runs every function declared above, rows first. Rows and kernels can share an entry: the chroma
// interleave functions set both for the same pair of formats under Lane::Direct. A new group needs
// its call here as well as its declaration.
inline void RegisterRepack(ConversionTable& table) {
  RegisterRgbRepackRows(table);
  RegisterYuvRepackRows(table);
  RegisterXyzRepackRows(table);
  RegisterChromaInterleaveRows(table);

  RegisterRgbRepackKernels(table);
  RegisterRgbFieldKernels(table);
  RegisterYuvRepackKernels(table);
  RegisterV210Kernels(table);
  RegisterFloatYuvKernels(table);
  RegisterXyzRepackKernels(table);
  RegisterChromaInterleaveKernels(table);
}

}  // namespace krv
