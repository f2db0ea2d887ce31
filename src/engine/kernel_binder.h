// Chooses, once for each stage, the routines of its two passes and where one hands the row to the other.
#pragma once

#include <cstdint>

#include "base/aligned_memory.h"
#include "engine/planner.h"
#include "krv.h"
#include "stage/conversion_table.h"
#include "stage/stage_node.h"

namespace krv {

// One step of a plan with the images on either side of it.
struct StepImages {
  const PlanStep& step;
  const FormatDescription& input;
  const FormatDescription& output;

  // The plane that the step works on, or the first of several.
  int Plane() const { return step.inputPlanes[0]; }
};

struct KernelBinding {
  const ConversionEntry& entry;
  StepImages images;
  const TransformOptions& options;  // say which kernel levels are allowed
  int32_t width;                    // the count of a whole row: samples of the reference plane, or groups for a copy
};

KernelBinding FillKernelBinding(const ConversionEntry& entry, const StepImages& images,
                                const TransformOptions& options);

// The level that a stage will be bound to; Scalar when it has no kernel that the options allow.
KernelLevel BestKernelLevel(const ConversionEntry& entry, Lane lane, const TransformOptions& options);

// The node must be set up and linked. Without a kernel its SIMD block is released, and the row takes the main pass.
void BindStageKernels(StageNode& node, const KernelBinding& binding, ReleaseFunction release);

}  // namespace krv
