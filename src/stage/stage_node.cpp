/*
 * Sets up a stage's row geometry, tracks its position in the cycle of output rows and runs its
 * passes there. InitStageNode must succeed first, since running and seeking rely on its schedule
 * and phase count. SeekOutputRow sets outputRow, phase and cycleRow together, as they must agree.
 */
#include "stage/stage_node.h"

#include <algorithm>

namespace krv {
namespace {

void RunPass(const StagePass& pass, int32_t block) {
  if (pass.count == 0) return;
  const uint8_t* params = static_cast<const uint8_t*>(pass.params) + block * pass.paramsSize;
  pass.routine(pass.dst.data(), pass.src.data(), pass.count, params);
}

}  // namespace

void RunOperationStage(StageNode& node) {
  const int32_t block = node.geometry.schedule[node.phase].block;
  RunPass(node.mainPass, block);
  RunPass(node.tailPass, block);
}

Status InitStageNode(StageNode& node, const Allocator& allocator, const StageShape& shape) {
  node.run = shape.run;
  node.lane = shape.lane;
  RowGeometry& geometry = node.geometry;
  geometry.windowRows = shape.window;
  geometry.rowStep = shape.rowStep;
  for (int k = 0; k < shape.window; ++k) geometry.rowOffsets[k] = shape.firstOffset + k * shape.rowStep;
  // Three rows at step 2 span five but require six, which also covers the same window one row
  // lower, in the other field.
  geometry.required = shape.window * shape.rowStep;
  geometry.phaseCount = shape.phaseCount;
  geometry.rowsPerCycle = shape.rowsPerCycle;
  geometry.schedule = AllocateRecords<ScheduleEntry>(allocator.allocate, shape.phaseCount);
  return geometry.schedule != nullptr ? Status::Ok : Status::OutOfMemory;
}

void SeekOutputRow(StageNode& node, int32_t row) {
  node.outputRow = row;
  node.phase = row % node.geometry.phaseCount;
  // Row 7 with 3 phases and 2 rows per cycle gives phase 1 and cycleRow 7 / 3 * 2 = 4.
  node.cycleRow = row / node.geometry.phaseCount * node.geometry.rowsPerCycle;
}

void ResetStageNode(StageNode& node) { SeekOutputRow(node, node.firstOutputRow); }

int32_t FirstRowStillRead(StageNode& node, int32_t planeRows) {
  const int32_t row = node.outputRow;
  const int32_t first = WindowRow(node, 0, planeRows);
  // In a swapped pair with anchors {1, 0}, row 0 reads input 1 and row 1 reads input 0, so the
  // answer is 0.
  AdvanceOutputRow(node);
  const int32_t next = WindowRow(node, 0, planeRows);
  SeekOutputRow(node, row);
  return std::min(first, next);
}

void DestroyStageNode(StageNode& node, ReleaseFunction release) {
  AlignedFree(release, node.geometry.schedule);
  // AttachSharedParams leaves both passes pointing to one allocation, which must be released once.
  if (node.mainPass.params != node.tailPass.params) AlignedFree(release, node.mainPass.params);
  AlignedFree(release, node.tailPass.params);
  for (void* table : node.tables) AlignedFree(release, table);
  for (uint8_t* row : node.scratchRows) AlignedFree(release, row);
  node = {};
}

}  // namespace krv
