// Makes a stage of each step of a plan: fills its kind's request, calls the set-up, and binds its table entry.
#pragma once

#include <span>

#include "base/aligned_memory.h"
#include "base/status.h"
#include "engine/planner.h"
#include "engine/request.h"
#include "stage/conversion_request.h"
#include "stage/conversion_table.h"
#include "stage/stage_node.h"

namespace krv {

// What the pipelines of all bands are built from.
struct PipelineSources {
  const CachedRequest& request;
  const ConversionPlan& plan;
  const ConversionTable& table;
  TransferTables& transferTables;
  const Allocator& allocator;
};

// The nodes are those of the plan's steps, already linked. Unsupported when a step has no entry in the table.
Status BuildStages(std::span<StageNode> nodes, const PipelineSources& sources);

}  // namespace krv
