// YuvRgbParams as the kernels read it: every value across a vector, in one block for each lane.
#pragma once

#include <cstddef>
#include <cstdint>

#include "convert/rgbyuv/vector_sum.h"
#include "convert/rgbyuv/yuv_to_rgb_params.h"
#include "kernels/common/vector_levels.h"

namespace krv {

// The builder fills the form that the depth asks for.
struct YuvRgbParamsFixed {
  template <template <size_t> class Sum, class Levels>
  struct Form {
    IntVector chromaBias;  // in words
    Sum<1> red;
    Sum<2> green;
    Sum<1> blue;
    Levels levels;
  };
  using Form8 = Form<VectorSum8, ByteLevels>;
  using FormDeep = Form<VectorSumDeep, WordLevels>;

  Form8 form8;
  FormDeep formDeep;
};

struct YuvRgbParamsFloat {
  FloatVector chromaBias;
  FloatVector vToR, uToG, vToG, uToB;
  ByteLevels levels8;
  FloatLevels levels;
};

// `params` must fit the fixed-point lane.
void BuildYuvRgbSimdParams(YuvRgbParamsFixed& block, const YuvRgbParams& params);

void BuildYuvRgbSimdParams(YuvRgbParamsFloat& block, const YuvRgbParams& params);

}  // namespace krv
