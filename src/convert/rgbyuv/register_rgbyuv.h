// Enters the matrix conversions between RGB and 4:4:4 YUV into the conversion table.
#pragma once

#include "stage/conversion_table.h"

namespace krv {

void RegisterRgbToYuvRows(ConversionTable& table);
void RegisterYuvToRgbRows(ConversionTable& table);
void RegisterRgbToYuvKernels(ConversionTable& table);
void RegisterYuvToRgbKernels(ConversionTable& table);

inline void RegisterRgbYuv(ConversionTable& table) {
  RegisterRgbToYuvRows(table);
  RegisterYuvToRgbRows(table);
  RegisterRgbToYuvKernels(table);
  RegisterYuvToRgbKernels(table);
}

}  // namespace krv
