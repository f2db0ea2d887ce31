// What a format-conversion stage is built from. It lives only while the stage is set up.
#pragma once

#include <cstdint>

#include "format/format_description.h"
#include "krv.h"

namespace krv {

struct TransferTables;

struct ConversionRequest {
  Family sourceFamily;
  Family destinationFamily;
  Format sourceFormatId;
  Format destinationFormatId;

  // The frames of the whole request, with their colour ids resolved.
  const FrameDescriptor* sourceDescriptor;
  const FrameDescriptor* destinationDescriptor;

  bool useFloat;

  // Of the step's output, or of its input when the output is a float format.
  int32_t depth;
  PerPlane<int32_t> black;
  PerPlane<int32_t> white;

  // For X'Y'Z': the context's tables and the options of these names.
  TransferTables* transferTables;
  uint32_t xyzRgbCurve;
  uint32_t whiteLuminanceMode;
  float whiteLuminance;
};

}  // namespace krv
