// Brightness: one offset added to every luma sample, within the codes of its depth.
#pragma once

#include <cstdint>

#include "stage/conversion_table.h"

namespace krv {

// Rows and kernels read the same block.
struct BrightnessParams {
  int32_t offset;
  int32_t maximum;
};

void RegisterBrightnessRows(ConversionTable& table);
void RegisterBrightnessKernels(ConversionTable& table);

}  // namespace krv
