#include "engine/conversion_stage.h"

#include "convert/rgbyuv/rgb_to_yuv_params.h"
#include "convert/rgbyuv/yuv_to_rgb_params.h"

namespace krv {
namespace {

// Builds the rows' block. Coefficients that the fixed-point lane cannot represent move the stage to the float lane.
template <class Params>
Status SetupBlocks(StageNode& node, const Allocator& allocator, const ConversionRequest& request,
                   Status (*build)(Params&, const ConversionRequest&)) {
  auto* params = AttachParams<Params>(node.tailPass, allocator);
  if (params == nullptr) return Status::OutOfMemory;
  KRV_TRY(build(*params, request));
  if (!params->fitsFixedLane) node.lane = Lane::Float;
  return Status::Ok;
}

}  // namespace

Status SetupConversionStage(StageNode& node, const Allocator& allocator, const ConversionRequest& request) {
  KRV_TRY(InitStageNode(node, allocator, {.lane = request.useFloat ? Lane::Float : Lane::Fixed}));
  const auto converts = [&](Family from, Family to) {
    return request.sourceFamily == from && request.destinationFamily == to;
  };
  if (converts(Family::Rgb, Family::Yuv)) return SetupBlocks(node, allocator, request, BuildRgbYuvParams);
  if (converts(Family::Yuv, Family::Rgb)) return SetupBlocks(node, allocator, request, BuildYuvRgbParams);
  return Status::Ok;
}

Status SetupCopyStage(StageNode& node, const Allocator& allocator) { return InitStageNode(node, allocator); }

// A last row without a partner asks for the row below the plane, and so gets itself.
Status SetupLineSwapStage(StageNode& node, const Allocator& allocator) {
  KRV_TRY(InitStageNode(node, allocator, {.phaseCount = 2, .rowsPerCycle = 2}));
  node.geometry.schedule[0].anchor = 1;
  node.geometry.schedule[1].anchor = 0;
  node.geometry.required = 2;
  return Status::Ok;
}

}  // namespace krv
