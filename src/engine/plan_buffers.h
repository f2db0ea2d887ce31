// The buffers of one band's pipeline: which stage reads and writes which, from what row on, and their memory.
#pragma once

#include "base/aligned_memory.h"
#include "base/status.h"
#include "engine/planner.h"
#include "engine/request.h"
#include "engine/thread_area.h"

namespace krv {

// Gives the area a node for each step, linked by buffers. Those at either end view the frames; the rest have no
// memory yet.
void SetupPlanBuffers(ThreadArea& area, const ConversionPlan& plan, const CachedRequest& request);

// Points the views at the request's planes.
void UpdatePlaneSlots(ThreadArea& area, const CachedRequest& request);

// Once the stages are set up: finds the row at which each must start for the band.
void ResolveRowRanges(ThreadArea& area);

// Allocates the rows that each ring's reader requires, and the nodes' scratch rows.
Status GrowInputRings(ThreadArea& area, AllocateFunction allocate);

}  // namespace krv
