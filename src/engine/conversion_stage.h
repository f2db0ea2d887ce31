// The stages that the engine sets up itself: format conversion, row copy and line-pair swap.
#pragma once

#include "base/aligned_memory.h"
#include "base/status.h"
#include "stage/conversion_request.h"
#include "stage/stage_node.h"

namespace krv {

// Builds the parameter blocks of the request's pair of families, and leaves the lane that they serve in the node.
Status SetupConversionStage(StageNode& node, const Allocator& allocator, const ConversionRequest& request);

// Both copy rows of one plane, whose groups take `groupBytes` each.
Status SetupCopyStage(StageNode& node, const Allocator& allocator, size_t groupBytes);

Status SetupLineSwapStage(StageNode& node, const Allocator& allocator, size_t groupBytes);

}  // namespace krv
