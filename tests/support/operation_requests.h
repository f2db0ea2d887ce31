// Requests for the set-ups of the operations, as the pipeline builder would make them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ops/operations.h"

namespace krv::test {

// Every pair of these depths, in all four combinations of ranges, for luma and for chroma.
std::vector<RangeScaleRequest> RangeScaleRequests(const std::vector<int32_t>& inputDepths,
                                                  const std::vector<int32_t>& outputDepths);

// BT.709 with one part of it replaced.
FrameDescriptor WithLumaWeights(float kr, float kb);
FrameDescriptor WithPrimaries(const std::array<float, 8>& chromaticities);

// The request points to the two descriptors.
MatrixStageRequest MatrixRequest(Format planes, const FrameDescriptor& source, const FrameDescriptor& destination,
                                 Lane lane, bool fullRange);

}  // namespace krv::test
