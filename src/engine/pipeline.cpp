/*
 * Builds one chain of stages per band from a single shared plan, and empties the areas again.
 * Buffers are linked first, stages are set up on them, row ranges are then worked out backwards,
 * and memory comes last, when the ring sizes are known. A failure part way leaves the areas half
 * built, and teardown releases what they hold.
 */
#include "engine/pipeline.h"

#include "base/arithmetic.h"
#include "engine/plan_buffers.h"
#include "engine/planner.h"
#include "engine/runner.h"
#include "engine/stage_builder.h"

namespace krv {
namespace {

// The order is fixed: linking the buffers reads the band, row ranges need the geometry that stage
// setup leaves in the nodes, and rings are allocated from the requirements those ranges record.
Status BuildPipeline(ThreadArea& area, Band band, const PipelineSources& sources) {
  area.band = band;
  SetupPlanBuffers(area, sources.plan, sources.request);
  KRV_TRY(BuildStages(area.Nodes(), sources));
  BuildPlaneGroups(area, sources.request.destinationFormat);
  ResolveRowRanges(area);
  SizeSharedRings(area);
  return GrowInputRings(area, sources.allocator.allocate);
}

void EmptyArea(ThreadArea& area, ReleaseFunction release) {
  for (StageNode& node : area.Nodes()) DestroyStageNode(node, release);
  for (const BufferRecord& buffer : area.Buffers()) AlignedFree(release, buffer.ring.allocation);
  // New buffers are numbered from this count, so it has to be back at 0 before the area is built
  // again.
  area.nodeCount = area.bufferCount = 0;
  area.sourcePlaneSlots = area.destinationPlaneSlots = {};
}

}  // namespace

Status BuildBandPipelines(ConverterContext& context) {
  ConversionPlan plan;
  KRV_TRY(PlanConversion(plan, context.cached, context.conversionTable));
  const PipelineSources sources{context.cached, plan, context.conversionTable, context.transferTables,
                                context.allocator};

  const int32_t height = context.cached.destinationFormat.planeHeight[0];
  // The thread count must be at least 1. With 1080 rows, 4 threads and a multiple of 4, say, 270
  // is rounded down to 268, and the last band takes the remaining 276.
  const int32_t bandHeight = RoundDown(height / context.threadsInUse, kBandRowMultiple);
  for (int32_t b = 0; b < context.threadsInUse; ++b) {
    const int32_t firstRow = b * bandHeight;
    const bool isLast = b == context.threadsInUse - 1;
    KRV_TRY(BuildPipeline(context.areas[b], {firstRow, isLast ? height - firstRow : bandHeight}, sources));
  }
  return Status::Ok;
}

void TeardownPipeline(ConverterContext& context) {
  for (ThreadArea& area : context.Areas()) EmptyArea(area, context.allocator.release);
  // Cleared after the loop, because Areas() takes its length from it.
  context.threadsInUse = 0;
}

}  // namespace krv
