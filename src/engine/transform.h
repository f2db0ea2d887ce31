// The road of one frame: check the request, reuse or rebuild the pipelines, run the bands.
#pragma once

#include "base/status.h"
#include "engine/context.h"
#include "krv.h"

namespace krv {

// After a failure the caller tears the pipeline down and records the status in `lastError`.
Status ExecuteTransform(ConverterContext& context, FrameDescriptor* destination, FrameDescriptor* source,
                        TransformOptions* options);

}  // namespace krv
