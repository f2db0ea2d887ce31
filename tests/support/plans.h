// Plans written as text: the steps that a test expects, and those that a stored row ran.
#pragma once

#include <string>

#include "engine/context.h"
#include "engine/planner.h"
#include "support/frames.h"

namespace krv::test {

// The library's record behind a context.
ConverterContext& Inside(const Context& context);

// A conversion shows as the format that it makes, a scaler pass with its size, and any other step as its kind. A run
// of steps that differ only in their plane shows once, with its length.
std::string TextOf(const ConversionPlan& plan);

// The plan of a request whose formats are described and sized as the engine leaves them, or "unsupported".
std::string PlanOf(const CachedRequest& request, const ConversionTable& table);

// The plan of the context's last call, made again from the request that the call left there: checked and written
// back, its extra columns taken into the source, the border cut off the destination and a flip made a negative
// stride. The records are those that the call was given, before its write-backs: where they fail the checks, the
// context keeps the request of the call before, and the plan is "refused".
std::string PlanOfLastCall(const Context& context, FrameDescriptor destination, FrameDescriptor source,
                           TransformOptions options);

}  // namespace krv::test
