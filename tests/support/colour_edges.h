// Colour values that take the matrices between RGB and YUV to the edges of their lanes, as requests bring them there.
#pragma once

#include <string>
#include <vector>

#include "krv.h"

namespace krv::test {

// The YUV side of a conversion, and the RGB or X'Y'Z' side.
struct ColourEdge {
  std::string name;
  FrameDescriptor yuv;
  FrameDescriptor other;
};

// Each fixed-point term at its least and greatest post-shift and one step past, the largest coefficients that each
// fixed-point lane takes and the smallest that it does not, luma weights that are negative by rounding or in earnest,
// and weights and primaries as near singular as requests may bring them.
const std::vector<ColourEdge>& ColourEdges();

}  // namespace krv::test
