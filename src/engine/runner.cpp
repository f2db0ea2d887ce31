#include "engine/runner.h"

#include <xmmintrin.h>

#include <algorithm>

#include "base/simd_state.h"

namespace krv {
namespace {

// Points the main pass at the same row of every input.
void AdvanceSrcRows(StageNode& node) {
  for (int i = 0; i < node.inputCount; ++i) node.mainPass.src[i] = node.inputs[i]->ring.Row(node.outputRow);
}

// Points the main pass at the window of the only input.
void AdvanceSrcRowsWithHistory(StageNode& node) {
  const RowRing& ring = node.inputs[0]->ring;
  for (int k = 0; k < node.geometry.windowRows; ++k)
    node.mainPass.src[k] = ring.Row(WindowRow(node, k, ring.planeRows));
}

// A stage may make rows beyond its band for the sake of its other outputs. Those must not reach the destination, where
// another thread writes them.
void AdvanceDstRows(StageNode& node) {
  const int32_t row = node.outputRow;
  for (int i = 0; i < node.outputCount; ++i) {
    const BufferRecord& output = *node.outputs[i];
    const bool diverted = !output.ring.internal && (row < output.firstRow || row >= output.endRow);
    node.mainPass.dst[i] = diverted ? node.scratchRows[i] : output.ring.Row(row);
  }
}

void AdvanceTailPass(StageNode& node) {
  const bool windowed = node.inputCount == 1;
  for (int i = 0; i < (windowed ? node.geometry.windowRows : node.inputCount); ++i) {
    node.tailPass.src[i] = node.mainPass.src[i] + node.tailSrcOffset[windowed ? 0 : i];
  }
  for (int i = 0; i < node.outputCount; ++i) node.tailPass.dst[i] = node.mainPass.dst[i] + node.tailDstOffset[i];
}

// An operation on one plane takes turns with the stages of the other planes, so the processor sees only short bursts of
// a frame's rows and fetches each too late. Conversions run for longer, and lose more than they gain by prefetching.
// Inlined by force, because GCC drops a call that does nothing but prefetch.
[[gnu::always_inline]] inline void PrefetchRows(const RowRing& ring, int32_t first, int32_t end) {
  constexpr ptrdiff_t kCacheLine = 64;
  if (ring.internal) return;
  for (int32_t row = first; row < end; ++row) {
    for (ptrdiff_t at = 0; at < ring.rowBytes; at += kCacheLine) _mm_prefetch(ring.Row(row) + at, _MM_HINT_T0);
  }
}

[[gnu::always_inline]] inline void PrefetchNextRows(const StageNode& node) {
  const RowRing& source = node.inputs[0]->ring;
  const int32_t next = WindowRow(node, node.geometry.windowRows - 1, source.planeRows) + 1;
  const auto advance =
      static_cast<int32_t>(node.kind == StageKind::VerticalChromaDown ? node.geometry.rowsPerCycle : 1);
  PrefetchRows(source, next, std::min(next + advance, source.planeRows));

  // A copy does not stream its stores, and so has to fetch the destination as well.
  const BufferRecord& output = *node.outputs[0];
  if (node.kind == StageKind::Copy)
    PrefetchRows(output.ring, node.outputRow + 1, std::min(node.outputRow + 2, output.endRow));
}

void MakeRow(StageNode& node) {
  if (node.inputCount == 1) {
    AdvanceSrcRowsWithHistory(node);
  } else {
    AdvanceSrcRows(node);
  }
  AdvanceDstRows(node);
  if (node.tailPass.count != 0) AdvanceTailPass(node);
  if (node.kind != StageKind::Convert && node.inputCount == 1) PrefetchNextRows(node);
  node.run(node);
}

void MeasureRow(StageNode& node) {
  for (int i = 0; i < node.inputCount; ++i) {
    BufferRecord& input = *node.inputs[i];
    if (input.producer == nullptr) continue;
    input.required = std::max(input.required, input.producer->outputRow - WindowRow(node, 0, input.ring.planeRows));
  }
}

template <RunFunction kMakeRow>
bool MakeRoom(StageNode& node);

// Makes the reader's next row before it is pulled. That must take no pull of its own, which could reach back to the
// stage that is making room: so the reader has one input, and the rows of its window are made. The row must lie in its
// plane, and in the band where it is a destination's. The reader's own readers are moved on first where they need it.
template <RunFunction kMakeRow>
bool MoveReaderOn(StageNode& reader) {
  if (reader.inputCount != 1) return false;
  const BufferRecord& input = *reader.inputs[0];
  const int32_t row = reader.outputRow;
  if (WindowRow(reader, reader.geometry.windowRows - 1, input.ring.planeRows) >= input.producer->outputRow)
    return false;
  for (int i = 0; i < reader.outputCount; ++i) {
    const BufferRecord& output = *reader.outputs[i];
    const bool inside =
        output.ring.internal ? row < output.ring.planeRows : row >= output.firstRow && row < output.endRow;
    if (!inside) return false;
  }
  if (!MakeRoom<kMakeRow>(reader)) return false;
  kMakeRow(reader);
  AdvanceOutputRow(reader);
  return true;
}

// A stage with several outputs is pulled through one of them at a time, and would run ahead of the readers of the
// others by all the rows that one needs: in a strong reduction, nearly the whole plane. So before it makes a row, each
// reader that would lose a row of its window from a ring of the window's height is moved on. A reader with several
// inputs waits for its pull, and SizeSharedRings measures the lead that remains: it moves readers on as the run does.
// Returns whether every ring has room.
template <RunFunction kMakeRow>
bool MakeRoom(StageNode& node) {
  bool room = true;
  for (int i = 0; i < node.outputCount; ++i) {
    const BufferRecord& output = *node.outputs[i];
    if (output.reader == nullptr) continue;
    StageNode& reader = *output.reader;
    const int32_t overwritten = node.outputRow - reader.geometry.required;
    while (overwritten >= FirstRowStillRead(reader, output.ring.planeRows)) {
      if (!MoveReaderOn<kMakeRow>(reader)) {
        room = false;
        break;
      }
    }
  }
  return room;
}

// Has the node make its rows up to and including `lastRow`, unless it has already.
template <RunFunction kMakeRow>
void PullStage(StageNode& node, int32_t lastRow) {
  for (; node.outputRow <= lastRow; AdvanceOutputRow(node)) {
    const int32_t needed = WindowRow(node, node.geometry.windowRows - 1, node.inputs[0]->ring.planeRows);
    for (int i = 0; i < node.inputCount; ++i) {
      StageNode* producer = node.inputs[i]->producer;
      if (producer != nullptr && producer->outputRow <= needed) PullStage<kMakeRow>(*producer, needed);
    }
    if (node.outputCount > 1) MakeRoom<kMakeRow>(node);
    kMakeRow(node);
  }
}

template <RunFunction kMakeRow>
void PullBand(ThreadArea& area) {
  for (StageNode& node : area.Nodes()) ResetStageNode(node);
  PerPlane<int32_t> rowsDone{};
  for (int32_t row = 0; row < area.band.rows; row += area.groupCount) {
    for (const PlaneGroup& group : std::span(area.groups).first(area.groupCount)) {
      for (int i = 0; i < group.count; ++i) {
        const BufferRecord& plane = *area.destinationPlaneSlots[group[i]];
        PullStage<kMakeRow>(*plane.producer, plane.firstRow + rowsDone[group[i]]++);
      }
    }
  }
}

bool IsSharedRing(const BufferRecord& buffer) { return buffer.ring.internal && buffer.producer->outputCount > 1; }

}  // namespace

void BuildPlaneGroups(ThreadArea& area, const FormatDescription& destination) {
  area.groupCount = destination.subsampling[kU].vertical;
  for (int row = 0; row < area.groupCount; ++row) {
    PlaneGroup& group = area.groups[row] = {};
    for (int p = 0; p < destination.planeCount; ++p) {
      if (row % destination.subsampling[p].vertical == 0) group.planes[group.count++] = static_cast<uint8_t>(p);
    }
  }
}

intptr_t WorkerEntry(void* area) {
  PullBand<MakeRow>(*static_cast<ThreadArea*>(area));
  FenceStreamingStores();
  return 0;
}

void SizeSharedRings(ThreadArea& area) {
  const std::span<BufferRecord> buffers = area.Buffers();
  if (std::any_of(buffers.begin(), buffers.end(), IsSharedRing)) PullBand<MeasureRow>(area);
}

}  // namespace krv
