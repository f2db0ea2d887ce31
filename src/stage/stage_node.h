// One stage of one band's pipeline. Each call of its run function makes one row of every output.
//
// A stage's set-up calls InitStageNode, describes its window if it has one, and attaches its parameter blocks. The
// engine does the rest: it links the node, binds its routines and points the passes at the right rows before each run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/aligned_memory.h"
#include "base/status.h"
#include "format/format_description.h"
#include "stage/conversion_table.h"
#include "stage/row_ring.h"

namespace krv {

enum class StageKind : uint8_t {
  Convert,
  Matrix,
  Brightness,
  Sharpen,
  Overlay,
  VerticalChromaUp,
  VerticalChromaDown,
  HorizontalChromaUp,
  HorizontalChromaDown,
  HorizontalScaler,
  VerticalScaler,
  Widen,
  RangeMap,
  VerticalFilter,
  Copy,
  LineSwap,
  None,
};

inline constexpr int kMaxWindowRows = 8;
inline constexpr int kMaxNodeTables = 8;

// A row is made in two passes: the kernel takes its bulk, the scalar row the rest.
struct StagePass {
  RowFunction routine;
  int32_t count;      // 0: the pass does not run
  void* params;       // one block, or an array of them that the schedule indexes
  size_t paramsSize;  // of one block
  PerPlane<uint8_t*> dst;
  std::array<const uint8_t*, kMaxWindowRows> src;  // a row of each input, or the window of the only input
};

// One phase of a stage's cycle of output rows.
struct ScheduleEntry {
  int32_t anchor;  // the input row that the window's offsets count from, relative to the cycle's first
  int32_t block;   // which of the passes' parameter blocks to use
};

// Which input rows make an output row. With j = cycle * phaseCount + phase, slot k of output row j reads input row
//
//   cycle * rowsPerCycle + schedule[phase].anchor + rowOffsets[k]
//
// or the nearest row that exists. With rowStep 2 that is the nearest of the same field, or row 0 if the field is empty.
// Output row j + 2 must not start above output row j. Only a stage with one input may have a window or a schedule.
struct RowGeometry {
  int32_t windowRows;
  int32_t rowStep;                                 // between the rows of the window: 1, or 2 within a field
  std::array<int32_t, kMaxWindowRows> rowOffsets;  // ascending
  int32_t required;                                // input rows that must stay at hand
  int32_t phaseCount;
  int64_t rowsPerCycle;
  ScheduleEntry* schedule;
};

struct StageNode;
using RunFunction = void (*)(StageNode& node);

struct StageNode {
  // Written by the set-up.
  RunFunction run;
  StagePass mainPass;  // params: the SimdParams
  StagePass tailPass;  // params: the ScalarParams
  RowGeometry geometry;
  Lane lane;                                 // that the blocks were built for
  std::array<void*, kMaxNodeTables> tables;  // further blocks that the node owns

  // Written by the engine.
  StageKind kind;
  int32_t inputCount;
  int32_t outputCount;
  PerPlane<BufferRecord*> inputs;
  PerPlane<BufferRecord*> outputs;
  PerPlane<ptrdiff_t> tailSrcOffset;  // bytes from the start of a row to the tail pass's first pixel
  PerPlane<ptrdiff_t> tailDstOffset;
  PerPlane<uint8_t*> scratchRows;  // take the rows of a destination plane that belong to another band
  int32_t firstOutputRow;

  // Where the stage stands in the current frame.
  int32_t outputRow;  // the row being made, or the next one
  int32_t phase;
  int64_t cycleRow;  // cycle * rowsPerCycle
};

// Runs both passes, each with the parameter block of the current phase.
void RunOperationStage(StageNode& node);

// The defaults describe a stage that makes each row from the same row of its inputs.
struct StageShape {
  RunFunction run = RunOperationStage;
  Lane lane = Lane::Direct;
  int32_t window = 1;
  int32_t firstOffset = 0;  // of the window's first row from the anchor
  int32_t rowStep = 1;
  int32_t phaseCount = 1;
  int64_t rowsPerCycle = 1;
};

// The schedule starts as all zeros; a stage with more than one phase fills it in.
Status InitStageNode(StageNode& node, const Allocator& allocator, const StageShape& shape = {});

// Rewinds the node to the band's first row.
void ResetStageNode(StageNode& node);

// Releases all that the node owns, however far its set-up came.
void DestroyStageNode(StageNode& node, ReleaseFunction release);

// Gives a pass `count` zeroed parameter blocks; null when memory is short.
template <class Params>
Params* AttachParams(StagePass& pass, const Allocator& allocator, size_t count = 1) {
  auto* params = AllocateRecords<Params>(allocator.allocate, count);
  pass.params = params;
  pass.paramsSize = sizeof(Params);
  return params;
}

// The same for a stage whose kernels read the rows' blocks.
template <class Params>
Params* AttachSharedParams(StageNode& node, const Allocator& allocator, size_t count = 1) {
  auto* params = AttachParams<Params>(node.tailPass, allocator, count);
  node.mainPass = node.tailPass;
  return params;
}

// Gives the main pass the block that `fill` makes from the rows' block.
template <class Block, class Params>
Status AttachSimdParams(StageNode& node, const Allocator& allocator, const Params& params,
                        void (*fill)(Block&, const Params&)) {
  auto* block = AttachParams<Block>(node.mainPass, allocator);
  if (block == nullptr) return Status::OutOfMemory;
  fill(*block, params);
  return Status::Ok;
}

// Gives the node a zeroed table for its blocks to point to; null when memory is short.
template <class T>
T* AttachTable(StageNode& node, const Allocator& allocator, size_t count) {
  for (void*& place : node.tables) {
    if (place != nullptr) continue;
    T* table = AllocateRecords<T>(allocator.allocate, count);
    place = table;
    return table;
  }
  return nullptr;
}

// The row that stands in for `row` in a plane of `planeRows` rows.
inline int32_t NearestRow(int64_t row, int32_t planeRows, int32_t rowStep) {
  if (row >= 0 && row < planeRows) [[likely]]
    return static_cast<int32_t>(row);
  const int32_t last = planeRows - 1;
  if (rowStep == 1 || last == 0) return row < 0 ? 0 : last;
  return static_cast<int32_t>(row < 0 ? row & 1 : last - ((row - last) & 1));
}

// The input row in one slot of the window of the output row at which the node stands.
inline int32_t WindowRow(const StageNode& node, int slot, int32_t planeRows) {
  const RowGeometry& geometry = node.geometry;
  const int64_t anchor = node.cycleRow + geometry.schedule[node.phase].anchor;
  return NearestRow(anchor + geometry.rowOffsets[slot], planeRows, geometry.rowStep);
}

void SeekOutputRow(StageNode& node, int32_t row);

// The first input row that the node still reads, from the output row at which it stands onwards; it is left standing
// there. In a field or a swapped pair the next output row may reach higher than this one, and no later row reaches
// higher than these two.
int32_t FirstRowStillRead(StageNode& node, int32_t planeRows);

inline void AdvanceOutputRow(StageNode& node) {
  ++node.outputRow;
  if (++node.phase == node.geometry.phaseCount) {
    node.phase = 0;
    node.cycleRow += node.geometry.rowsPerCycle;
  }
}

}  // namespace krv
