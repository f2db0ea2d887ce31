// Enters the conversions between RGB and X'Y'Z' into the conversion table.
#pragma once

#include "stage/conversion_table.h"

namespace krv {

void RegisterRgbToXyzRows(ConversionTable& table);
void RegisterXyzToRgbRows(ConversionTable& table);
void RegisterRgbToXyzKernels(ConversionTable& table);
void RegisterXyzToRgbKernels(ConversionTable& table);

inline void RegisterRgbXyz(ConversionTable& table) {
  RegisterRgbToXyzRows(table);
  RegisterXyzToRgbRows(table);
  RegisterRgbToXyzKernels(table);
  RegisterXyzToRgbKernels(table);
}

}  // namespace krv
