// The colour matrix, which takes three 4:4:4 planes from one colourimetry to another:
//
//   out[a] = clamp(offset[a] + the sum over b of coefficients[a][b] * (in[b] - offset[b]))
//
// Everything here is indexed by plane, so a YUV matrix runs Y, V, U.
#pragma once

#include <cstdint>

#include "base/aligned_memory.h"
#include "base/status.h"
#include "colour/fixed_point.h"
#include "colour/matrix.h"
#include "format/layouts.h"
#include "stage/conversion_table.h"
#include "stage/stage_node.h"

namespace krv {

struct MatrixStageRowParams {
  Colour<int32_t> offset;
  Colour<int32_t> minimum;
  Colour<int32_t> maximum;
  Matrix coefficients;
  int32_t depth;
  FixedMatrix fixed;  // each term is rounded by itself

  // The first input adds itself to the first output and nothing to the others, exactly so in fixed point. Luma does
  // that whenever the white point stays.
  bool passesLuma;
};

// Puts a node that stands in the float lane into the fixed one, unless the float lane is asked for or a coefficient is
// too large for the fixed one, and then decides whether the kernels may pass luma unmultiplied.
void ChooseMatrixLane(StageNode& node, MatrixStageRowParams& params, bool useFloat);

// Gives the main pass the block that the kernel of the node's lane reads.
Status AttachMatrixKernelParams(StageNode& node, const Allocator& allocator, const MatrixStageRowParams& params);

void RegisterColourMatrixRows(ConversionTable& table);
void RegisterColourMatrixKernels(ConversionTable& table);

}  // namespace krv
