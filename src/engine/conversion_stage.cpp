/*
 * Prepares a stage node to run by attaching the parameter blocks that its two passes read. A setup
 * function initialises the node first, then builds the block of the scalar rows on the tail pass,
 * and for conversions a second block for the SIMD kernels. The pair of colour families in the
 * request selects the block types and builders. A conversion starts in the lane that the request
 * asks for and may be moved to the float lane on the way, so the lane left in the node is the one
 * to bind kernels for.
 */
#include "engine/conversion_stage.h"

#include "convert/repack/float_yuv_params.h"
#include "convert/rgbxyz/transfer_simd_params.h"
#include "convert/rgbxyz/transfer_tables.h"
#include "convert/rgbyuv/rgb_to_yuv_simd_params.h"
#include "convert/rgbyuv/yuv_to_rgb_simd_params.h"
#include "convert/yuvxyz/yuv_xyz_params.h"

namespace krv {
namespace {

// Builds the rows' block, and from it the kernels' block of the stage's lane. Coefficients that the fixed-point lane
// cannot represent move the stage to the float lane.
template <class FixedBlock, class FloatBlock, class Params, class BuildSimd>
Status SetupBlocks(StageNode& node, const Allocator& allocator, const ConversionRequest& request,
                   Status (*build)(Params&, const ConversionRequest&), BuildSimd buildSimd) {
  // The rows' block hangs on the tail pass and is filled first, because the kernels' block is
  // derived from it.
  auto* params = AttachParams<Params>(node.tailPass, allocator);
  if (params == nullptr) return Status::OutOfMemory;
  KRV_TRY(build(*params, request));
  // The lane must be settled before the next statement, which picks the type of the SIMD block by
  // it. The move goes one way: a request for the float lane stays there even when its coefficients
  // would fit the fixed one.
  if (!params->fitsFixedLane) node.lane = Lane::Float;
  return node.lane == Lane::Float ? AttachSimdParams<FloatBlock, Params>(node, allocator, *params, buildSimd)
                                  : AttachSimdParams<FixedBlock, Params>(node, allocator, *params, buildSimd);
}

// Of the routines between YUV formats, only those of Y32F read their blocks.
Status SetupFloatYuvBlocks(StageNode& node, const Allocator& allocator, const ConversionRequest& request) {
  auto* params = AttachParams<FloatYuvScaleRowParams>(node.tailPass, allocator);
  if (params == nullptr) return Status::OutOfMemory;
  BuildFloatYuvScaleRowParams(*params, request);
  // Here the SIMD block is built from the request itself, not from the rows' block, and the lane
  // stays as it was.
  return AttachSimdParams(node, allocator, request, BuildFloatYuvScaleParams);
}

// For a stage that has X'Y'Z' on one side only.
Status SetupTransferBlocks(StageNode& node, const Allocator& allocator, const ConversionRequest& request) {
  KRV_TRY(AllocTransferTables(*request.transferTables, allocator.allocate));
  // The caller has already handled equal families and both directions between RGB and YUV, so an
  // RGB or YUV source that gets here is bound for X'Y'Z'. The tests below rely on that and look at
  // one side only.
  if (request.sourceFamily == Family::Rgb) {
    return SetupBlocks<XyzTransferParamsFixed, XyzTransferParamsFloat>(
        node, allocator, request, BuildRgbXyzParams,
        [](auto& block, const auto& params) { BuildRgbXyzSimdParams(block, params); });
  }
  if (request.sourceFamily == Family::Yuv) {
    return SetupBlocks<YuvXyzParamsFixed, YuvXyzParamsFloat>(
        node, allocator, request, BuildYuvXyzParams,
        [](auto& block, const auto& params) { BuildYuvXyzSimdParams(block, params); });
  }
  if (request.destinationFamily == Family::Yuv) {
    return SetupBlocks<XyzYuvParamsFixed, XyzYuvParamsFloat>(
        node, allocator, request, BuildXyzYuvParams,
        [](auto& block, const auto& params) { BuildXyzYuvSimdParams(block, params); });
  }
  // What remains is X'Y'Z' to RGB. Both lanes are given the float block, so the layout that its
  // kernels read does not depend on the node's lane.
  return SetupBlocks<XyzTransferParamsFloat, XyzTransferParamsFloat>(node, allocator, request, BuildXyzRgbParams,
                                                                     BuildXyzRgbSimdParams);
}

// Both copy rows count in groups of the plane's bytes.
Status AttachCopyParams(StageNode& node, const Allocator& allocator, size_t groupBytes) {
  // One block serves both passes, which is why the binder compares the two pointers before it
  // releases one of them.
  auto* params = AttachSharedParams<CopyParams>(node, allocator);
  if (params == nullptr) return Status::OutOfMemory;
  params->groupBytes = groupBytes;
  return Status::Ok;
}

}  // namespace

// The node must not be bound before this returns, since building the coefficients can still change
// its lane. The outcome depends on the pair of families: most pairs go through SetupBlocks, while
// YUV to YUV keeps its lane and builds its blocks separately.
Status SetupConversionStage(StageNode& node, const Allocator& allocator, const ConversionRequest& request) {
  KRV_TRY(InitStageNode(node, allocator, {.lane = request.useFloat ? Lane::Float : Lane::Fixed}));
  const auto converts = [&](Family from, Family to) {
    return request.sourceFamily == from && request.destinationFamily == to;
  };
  if (converts(Family::Yuv, Family::Yuv)) return SetupFloatYuvBlocks(node, allocator, request);
  if (converts(Family::Rgb, Family::Yuv)) {
    return SetupBlocks<RgbYuvParamsFixed, RgbYuvParamsFloat>(
        node, allocator, request, BuildRgbYuvParams,
        [](auto& block, const auto& params) { BuildRgbYuvSimdParams(block, params); });
  }
  if (converts(Family::Yuv, Family::Rgb)) {
    return SetupBlocks<YuvRgbParamsFixed, YuvRgbParamsFloat>(
        node, allocator, request, BuildYuvRgbParams,
        [](auto& block, const auto& params) { BuildYuvRgbSimdParams(block, params); });
  }
  // A conversion within RGB or within X'Y'Z' falls through and gets no parameter block.
  if (request.sourceFamily != request.destinationFamily) return SetupTransferBlocks(node, allocator, request);
  return Status::Ok;
}

Status SetupCopyStage(StageNode& node, const Allocator& allocator, size_t groupBytes) {
  KRV_TRY(InitStageNode(node, allocator));
  return AttachCopyParams(node, allocator, groupBytes);
}

// A last row without a partner asks for the row below the plane, and so gets itself.
Status SetupLineSwapStage(StageNode& node, const Allocator& allocator, size_t groupBytes) {
  KRV_TRY(InitStageNode(node, allocator, {.phaseCount = 2, .rowsPerCycle = 2}));
  // The two phases read the pair crosswise: output rows 0 and 1 take input rows 1 and 0, and rows
  // 2 and 3 take 3 and 2.
  node.geometry.schedule[0].anchor = 1;
  node.geometry.schedule[1].anchor = 0;
  // The second phase goes back to the row before the one just read, so a ring that feeds this
  // stage has to hold both rows of the pair.
  node.geometry.required = 2;
  return AttachCopyParams(node, allocator, groupBytes);
}

}  // namespace krv
