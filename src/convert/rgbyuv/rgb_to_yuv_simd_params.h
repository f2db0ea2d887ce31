// RgbYuvParams as the kernels read it: every value across a vector, in one block for each lane.
#pragma once

#include <cstdint>

#include "convert/rgbyuv/rgb_to_yuv_params.h"
#include "convert/rgbyuv/vector_sum.h"
#include "kernels/common/vector_levels.h"

namespace krv {

// The builder fills the form that the depth asks for.
struct RgbYuvParamsFixed {
  struct Chroma8 {
    IntVector leastDifference;  // that survives its pre-shift
    VectorSum8<1> sum;          // includes the chroma offset
  };
  struct Form8 {
    VectorSum8<3> luma;
    Chroma8 u, v;
    ByteLevels lumaLevels, chromaLevels;
  };

  // A deep difference outgrows a word, and SSE2 multiplies 32-bit lanes only without a sign. So the difference is
  // lifted above zero, and ((lifted * multiplier + addend) >> shift) + offset is its chroma less kWordCentre.
  static constexpr int32_t kLift = 1 << 30;
  struct ChromaDeep {
    IntVector multiplier;
    IntVector addend;  // in 64-bit lanes
    IntVector shift;
    IntVector offset;
  };
  struct FormDeep {
    VectorSumDeep<3> luma;
    ChromaDeep u, v;
    WordLevels lumaLevels, chromaLevels;
  };

  Form8 form8;
  FormDeep formDeep;
};

struct RgbYuvParamsFloat {
  FloatVector weights[kColourComponents];
  FloatVector uScale, vScale;

  IntVector chromaOffset8;  // in words
  ByteLevels lumaLevels8, chromaLevels8;
  FloatLevels lumaLevelsDeep, chromaLevelsDeep;
};

// `params` must fit the fixed-point lane.
void BuildRgbYuvSimdParams(RgbYuvParamsFixed& block, const RgbYuvParams& params);

void BuildRgbYuvSimdParams(RgbYuvParamsFloat& block, const RgbYuvParams& params);

}  // namespace krv
