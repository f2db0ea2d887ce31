// One band of the destination with a pipeline of its own. During a run only the band's thread touches it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/planner.h"
#include "stage/row_ring.h"
#include "stage/stage_node.h"

namespace krv {

// Bands start on multiples of the largest vertical subsampling, so that no chroma row belongs to two.
inline constexpr int32_t kBandRowMultiple = 4;

struct Band {
  int32_t firstRow;
  int32_t rows;
};

// The destination planes that begin a new row together.
using PlaneGroup = PlaneMap;

struct ThreadArea {
  Band band;

  int32_t nodeCount;
  std::array<StageNode, kMaxSteps> nodes;  // in the plan's order: a producer stands before its consumers
  int32_t bufferCount;
  std::array<BufferRecord, size_t{kMaxSteps + 1} * kColourComponents> buffers;

  // The views of the frames' planes. The runner is the sink that reads those of the destination.
  PerPlane<BufferRecord*> sourcePlaneSlots;
  PerPlane<BufferRecord*> destinationPlaneSlots;

  int32_t groupCount;
  std::array<PlaneGroup, kBandRowMultiple> groups;  // for each picture row in turn

  std::span<StageNode> Nodes() { return std::span(nodes).first(nodeCount); }
  std::span<BufferRecord> Buffers() { return std::span(buffers).first(bufferCount); }
};

}  // namespace krv
