// Enters the conversions between 4:4:4 YUV and X'Y'Z' into the conversion table.
#pragma once

#include "stage/conversion_table.h"

namespace krv {

void RegisterYuvToXyzRows(ConversionTable& table);
void RegisterXyzToYuvRows(ConversionTable& table);
void RegisterYuvToXyzKernels(ConversionTable& table);
void RegisterXyzToYuvKernels(ConversionTable& table);

inline void RegisterYuvXyz(ConversionTable& table) {
  RegisterYuvToXyzRows(table);
  RegisterXyzToYuvRows(table);
  RegisterYuvToXyzKernels(table);
  RegisterXyzToYuvKernels(table);
}

// No entry holds these two. They read the blocks of the kernels from W4xx to PXYxx, and have their granularities.
extern const KernelGroup kW4xxToXYZ12KernelFixed;
extern const KernelGroup kW4xxToXYZ12KernelFloat;

}  // namespace krv
