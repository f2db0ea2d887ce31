// Turns a request into a list of steps through planar working formats. The plan is the same for every band.
#pragma once

#include <array>
#include <cstdint>

#include "base/status.h"
#include "engine/request.h"
#include "engine/working_format.h"
#include "format/format_description.h"
#include "stage/conversion_table.h"
#include "stage/stage_node.h"

namespace krv {

inline constexpr int kMaxPlannedSteps = 84;
// Destination planes that no planned step writes get a row copy each.
inline constexpr int kMaxSteps = kMaxPlannedSteps + kColourComponents;

struct PlanStep {
  StageKind kind;
  PlaneMap inputPlanes;
  PlaneMap outputPlanes;
};

// Step k turns image k into image k + 1. Planes that it does not write pass on as they are.
struct ConversionPlan {
  int32_t stepCount;
  std::array<PlanStep, kMaxSteps> steps;
  std::array<FormatDescription, kMaxSteps + 1> images;
};

// Unsupported when an operation meets the wrong family, or when the steps exceed the plan's room.
Status PlanConversion(ConversionPlan& plan, const CachedRequest& request, const ConversionTable& table);

}  // namespace krv
