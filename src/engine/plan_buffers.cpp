/*
 * Links a band's stages through buffers and gives those buffers memory. Buffers start out as
 * rings; the ones at the two ends are turned into views of the caller's frames. Once the stages'
 * geometry is known, the rows wanted at the destination are traced back through the chain, which
 * gives each input its first row and the number of rows to hold. Allocation comes after that and
 * skips the views.
 */
#include "engine/plan_buffers.h"

#include <algorithm>
#include <bit>

#include "base/arithmetic.h"

namespace krv {
namespace {

// Kept free on either side of a ring's rows. It also keeps rows whose length is a power of two out of one cache set.
constexpr ptrdiff_t kRingMargin = 64;

// The alignment field holds one less than the alignment. A row of 1000 bytes with a field of 15 is
// padded to 1008, and the two margins make it 1136 before the final rounding to the block
// alignment.
BufferRecord& NewBuffer(ThreadArea& area, const FormatDescription& image, int plane, StageNode* producer) {
  const ptrdiff_t rowBytes = RowBytes(image, plane, image.planeWidth[plane]);
  const ptrdiff_t alignedBytes = RoundUp<ptrdiff_t>(rowBytes, image.rowAlignment[plane] + 1);
  BufferRecord& buffer = area.buffers[area.bufferCount++] = {};
  buffer.producer = producer;
  buffer.ring.rowBytes = rowBytes;
  buffer.ring.planeRows = PlaneRows(image, plane);
  buffer.ring.stride = RoundUp<ptrdiff_t>(alignedBytes + 2 * kRingMargin, kBlockAlignment);
  buffer.ring.internal = true;
  return buffer;
}

void TurnIntoView(RowRing& ring, const FrameDescriptor& frame, int plane) {
  ring.internal = false;
  // A mask of all ones leaves row numbers unchanged, so a view never wraps as a ring does.
  ring.rowMask = ~0;
  ring.stride = frame.stride[plane];
}

// A stage must start early enough for the output that begins first. From that row follows the
// first row it reads, which becomes the starting point of the stage that produces the input.
void PropagateRowRange(StageNode& node) {
  node.firstOutputRow = INT32_MAX;
  for (int i = 0; i < node.outputCount; ++i) {
    node.firstOutputRow = std::min(node.firstOutputRow, node.outputs[i]->firstRow);
  }
  ResetStageNode(node);
  for (int i = 0; i < node.inputCount; ++i) {
    BufferRecord& input = *node.inputs[i];
    input.reader = &node;
    input.firstRow = FirstRowStillRead(node, input.ring.planeRows);
    input.required = node.geometry.required;
  }
}

Status AllocateRing(BufferRecord& buffer, AllocateFunction allocate) {
  RowRing& ring = buffer.ring;
  // The height is a power of two so that a mask can wrap row numbers. If 5 rows are required of a
  // taller plane, 8 are allocated with a mask of 7, and row 9 lands in slot 1. A plane of 3 rows
  // caps the need at 3, which gives 4.
  const uint32_t height = std::bit_ceil(static_cast<uint32_t>(std::min(buffer.required, ring.planeRows)));
  ring.allocation = AlignedAlloc(allocate, static_cast<size_t>(ring.stride) * height, kBlockAlignment);
  if (ring.allocation == nullptr) return Status::OutOfMemory;
  // Rows begin one margin into the block, so the block's own address is kept apart for the
  // release.
  ring.rows = static_cast<uint8_t*>(ring.allocation) + kRingMargin;
  ring.rowMask = static_cast<int32_t>(height - 1);
  return Status::Ok;
}

// Only a stage that also feeds a ring can be pulled beyond its band.
Status AllocateScratchRows(StageNode& node, AllocateFunction allocate) {
  const auto outputs = std::span(node.outputs).first(node.outputCount);
  if (std::none_of(outputs.begin(), outputs.end(), [](const BufferRecord* b) { return b->ring.internal; })) {
    return Status::Ok;
  }
  for (int i = 0; i < node.outputCount; ++i) {
    if (outputs[i]->ring.internal) continue;
    // Rows outside the band are not this band's to write in the frame, so each output that views
    // the frame gets one spare row to take them.
    node.scratchRows[i] = static_cast<uint8_t*>(AlignedAlloc(allocate, outputs[i]->ring.rowBytes, kBlockAlignment));
    if (node.scratchRows[i] == nullptr) return Status::OutOfMemory;
  }
  return Status::Ok;
}

}  // namespace

void SetupPlanBuffers(ThreadArea& area, const ConversionPlan& plan, const CachedRequest& request) {
  // Holds, for each plane, the buffer that was written last, and so the one that the next step has
  // to read.
  PerPlane<BufferRecord*> latest{};
  for (int p = 0; p < request.sourceFormat.planeCount; ++p) {
    latest[p] = area.sourcePlaneSlots[p] = &NewBuffer(area, request.sourceFormat, p, nullptr);
    TurnIntoView(latest[p]->ring, request.source, p);
  }

  area.nodeCount = plan.stepCount;
  for (int k = 0; k < plan.stepCount; ++k) {
    const PlanStep& step = plan.steps[k];
    StageNode& node = area.nodes[k];
    node.kind = step.kind;
    node.inputCount = step.inputPlanes.count;
    node.outputCount = step.outputPlanes.count;
    // Inputs are linked before the outputs replace the entries. A step that reads and writes the
    // same plane would otherwise read its own output.
    for (int i = 0; i < node.inputCount; ++i) node.inputs[i] = latest[step.inputPlanes[i]];
    for (int i = 0; i < node.outputCount; ++i) {
      const int plane = step.outputPlanes[i];
      latest[plane] = node.outputs[i] = &NewBuffer(area, plan.images[k + 1], plane, &node);
    }
  }

  for (int p = 0; p < request.destinationFormat.planeCount; ++p) {
    // The last buffer written for a plane becomes the view of the destination, so the final stage
    // writes straight into the frame. The plan therefore has to write each destination plane.
    BufferRecord& buffer = *(area.destinationPlaneSlots[p] = latest[p]);
    TurnIntoView(buffer.ring, request.destination, p);
    const int32_t factor = request.destinationFormat.subsampling[p].vertical;
    // Band rows are counted in full picture rows. A band of 268 rows from row 268 covers rows 134
    // to 267 of a plane halved vertically, and endRow is 268.
    buffer.firstRow = area.band.firstRow / factor;
    buffer.endRow = buffer.firstRow + area.band.rows / factor;
  }
  UpdatePlaneSlots(area, request);
}

// Only the row pointers change. Strides stay as SetupPlanBuffers stored them, so a pipeline can be
// pointed at new frames only if their strides are the same.
void UpdatePlaneSlots(ThreadArea& area, const CachedRequest& request) {
  for (int p = 0; p < request.sourceFormat.planeCount; ++p) {
    area.sourcePlaneSlots[p]->ring.rows = static_cast<uint8_t*>(request.source.plane[p]);
  }
  for (int p = 0; p < request.destinationFormat.planeCount; ++p) {
    area.destinationPlaneSlots[p]->ring.rows = static_cast<uint8_t*>(request.destination.plane[p]);
  }
}

void ResolveRowRanges(ThreadArea& area) {
  const std::span<StageNode> nodes = area.Nodes();
  // Runs from the last stage to the first, because a stage's first output row is known only after
  // the stage that reads it has been visited.
  std::for_each(nodes.rbegin(), nodes.rend(), PropagateRowRange);
}

// Must follow ResolveRowRanges, which records the rows required. After a failure, the blocks
// already allocated stay recorded in their buffers and nodes for teardown.
Status GrowInputRings(ThreadArea& area, AllocateFunction allocate) {
  for (BufferRecord& buffer : area.Buffers()) {
    if (buffer.ring.internal) KRV_TRY(AllocateRing(buffer, allocate));
  }
  for (StageNode& node : area.Nodes()) KRV_TRY(AllocateScratchRows(node, allocate));
  return Status::Ok;
}

}  // namespace krv
