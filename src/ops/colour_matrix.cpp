/*
 * Prepares a colour matrix stage and applies it to single pixels in scalar code. Set-up derives a
 * float matrix from the two frame descriptions, reorders it from component order to plane order,
 * and makes a fixed-point copy of it. The lane is then chosen from the size of the fixed
 * coefficients, and the vector kernels get a block of their own for that lane. MatrixFixed and
 * MatrixFloat both evaluate the same row parameters, one from the fixed-point copy and the other
 * from the floats.
 */
#include "ops/colour_matrix.h"

#include <algorithm>
#include <optional>

#include "base/arithmetic.h"
#include "convert/row.h"
#include "ops/op_id.h"
#include "ops/operations.h"

namespace krv {
namespace {

// The product is taken in 64 bits because a shifted deep sample times a coefficient can exceed 32.
// Both right shifts round down, for negative samples too: with a rounding of 1 and a postShift of
// 1, a product of 5 gives 3 and -5 gives -2.
constexpr int32_t Term(const FixedCoefficient& c, int32_t sample, int32_t depth) {
  const auto product = static_cast<int32_t>((int64_t{sample} << c.preShift) * c.coefficient >> MultiplierBits(depth));
  return (product + c.rounding) >> c.postShift;
}

template <int32_t kDepth>
struct MatrixFixed {
  using Params = MatrixStageRowParams;
  Params p;

  Colour<int32_t> operator()(const Colour<int32_t>& in) const {
    Colour<int32_t> out;
    for (int a = 0; a < kColourComponents; ++a) {
      int32_t sum = p.offset[a];
      // Chroma is measured from its neutral code, so the sample passed to Term can be negative.
      for (int b = 0; b < kColourComponents; ++b) sum += Term(p.fixed[a][b], in[b] - p.offset[b], kDepth);
      out[a] = Clamp(sum, p.minimum[a], p.maximum[a]);
    }
    return out;
  }
};

struct MatrixFloat {
  using Params = MatrixStageRowParams;
  Params p;

  Colour<int32_t> operator()(const Colour<int32_t>& in) const {
    Colour<int32_t> out;
    for (int a = 0; a < kColourComponents; ++a) {
      const auto term = [&](int b) { return p.coefficients[a][b] * static_cast<float>(in[b] - p.offset[b]); };
      const float sum = static_cast<float>(p.offset[a]) + (term(0) + term(1) + term(2) + 0.5F);
      // The clamp has to precede the conversion, which is undefined for a float outside the range
      // of int32_t. The half added above turns truncation into rounding: 99.6 becomes 100.1 and
      // then 100.
      out[a] = static_cast<int32_t>(Clamp<float>(sum, p.minimum[a], p.maximum[a]));
    }
    return out;
  }
};

// RGB planes lie as YUV planes do.
using ColourMatrix8RowFixed = Row<YV24, MatrixFixed<kMinDepth>, YV24>;
using ColourMatrix8RowFloat = Row<YV24, MatrixFloat, YV24>;
using ColourMatrix16RowFixed = Row<W4xx, MatrixFixed<kMaxDepth>, W4xx>;
using ColourMatrix16RowFloat = Row<W4xx, MatrixFloat, W4xx>;

bool HasUsableLumaWeights(const FrameDescriptor& frame) { return IsInvertible(RgbToYuvMatrix(frame.kr, frame.kb)); }

// In the order Y, Cb, Cr or R, G, B. None if it would be singular or not finite.
std::optional<Matrix> MatrixFor(const MatrixStageRequest& request) {
  const FrameDescriptor& source = *request.source;
  const FrameDescriptor& destination = *request.destination;
  const bool isYuv = request.family == Family::Yuv;
  if (!HasUsablePrimaries(source) || !HasUsablePrimaries(destination)) return std::nullopt;
  if (isYuv && !(HasUsableLumaWeights(source) && HasUsableLumaWeights(destination))) return std::nullopt;

  const Matrix matrix = isYuv ? YuvToYuvMatrix(source, destination) : GamutMatrix(source, destination);
  return IsFinite(matrix) ? std::optional(matrix) : std::nullopt;
}

// The codes run Y, U, V, R, G, B.
size_t MatrixIndexOf(Component code) { return static_cast<size_t>(code) % kColourComponents; }

// Goes from the matrix's component order to plane order. With planes Y, V, U, coefficients[0][1]
// is the weight of V in Y and comes from matrix[0][2]. The fixed-point copy is made last because
// it is derived from the reordered coefficients.
void FillRowParams(MatrixStageRowParams& params, const Matrix& matrix, const MatrixStageRequest& request) {
  const PerPlane<Component>& codes = request.componentCode;
  for (int a = 0; a < kColourComponents; ++a) {
    params.offset[a] = IsChroma(codes[a]) ? NeutralChroma(request.depth) : 0;
    params.minimum[a] = request.minimum[a];
    params.maximum[a] = request.maximum[a];
    for (int b = 0; b < kColourComponents; ++b) {
      params.coefficients[a][b] = matrix[MatrixIndexOf(codes[a])][MatrixIndexOf(codes[b])];
    }
  }
  params.depth = request.depth;
  params.fixed = MatrixToFixedPoint(params.coefficients, request.depth);
}

// A single coefficient without a postShift of at least 1 keeps the whole matrix out of the fixed
// lane.
bool FitsFixedLane(const FixedMatrix& fixed) {
  const auto fits = [](const FixedCoefficient& c) { return c.postShift >= 1; };
  return std::ranges::all_of(fixed, [&](const auto& row) { return std::ranges::all_of(row, fits); });
}

// A term's error grows with its sample, so the largest that a plane can hold decides for all.
bool PassesLuma(const FixedMatrix& fixed, int32_t depth) {
  // A deep sample lies in a 16-bit word that can hold more than its nominal maximum, so 10-bit
  // planes are tested with 65535 and not with 1023.
  const int32_t largest = IsDeep(depth) ? UINT16_MAX : UINT8_MAX;
  const auto termOf = [&](int output) { return Term(fixed[output][kY], largest, depth); };
  return termOf(kY) == largest && termOf(kV) == 0 && termOf(kU) == 0;
}

}  // namespace

// Writes passesLuma for the fixed lane alone, since the float kernels' block does not carry it.
void ChooseMatrixLane(StageNode& node, MatrixStageRowParams& params, bool useFloat) {
  if (!useFloat && FitsFixedLane(params.fixed)) {
    node.lane = Lane::Fixed;
    params.passesLuma = PassesLuma(params.fixed, params.depth);
  }
}

Status SetupMatrixStage(StageNode& node, const Allocator& allocator, const MatrixStageRequest& request) {
  KRV_TRY(InitStageNode(node, allocator, {.lane = Lane::Float}));
  auto* params = AttachParams<MatrixStageRowParams>(node.tailPass, allocator);
  if (params == nullptr) return Status::OutOfMemory;

  const std::optional<Matrix> matrix = MatrixFor(request);
  if (!matrix) return Status::InvalidArgument;
  FillRowParams(*params, *matrix, request);
  // The lane must be settled before the kernel parameters are attached, because
  // AttachMatrixKernelParams picks the form of its block by node.lane.
  ChooseMatrixLane(node, *params, request.useFloat);
  return AttachMatrixKernelParams(node, allocator, *params);
}

// Both depths need a row in both lanes, as the lane is decided for each stage from its
// coefficients.
void RegisterColourMatrixRows(ConversionTable& table) {
  ConversionEntry& bytes = table.Op(AtDepth(kOpColourMatrix, 8));
  SetRow(bytes, Lane::Fixed, ColourMatrix8RowFixed::Run);
  SetRow(bytes, Lane::Float, ColourMatrix8RowFloat::Run);
  ConversionEntry& words = table.Op(AtDepth(kOpColourMatrix, 16));
  SetRow(words, Lane::Fixed, ColourMatrix16RowFixed::Run);
  SetRow(words, Lane::Float, ColourMatrix16RowFloat::Run);
}

}  // namespace krv
