/*
 * Brightens or darkens a row by adding one offset to each sample of the first plane; setup derives
 * that offset and the clamp limit from the request, and the row functions read both through
 * params.
 */
#include "ops/brightness.h"

#include <cstddef>

#include "base/arithmetic.h"
#include "base/samples.h"
#include "format/layouts.h"
#include "ops/op_id.h"
#include "ops/operations.h"

namespace krv {
namespace {

// T decides only how samples are loaded and stored, as the upper limit comes from the parameters.
template <class T>
struct BrightnessRow {
  static void Run(Planes dst, ConstPlanes src, int32_t count, const void* params) {
    const auto [offset, maximum] = *static_cast<const BrightnessParams*>(params);
    const uint8_t* from = src[0];
    uint8_t* to = dst[0];
    // Clamping before the store keeps bytes from wrapping: with a maximum of 255, 250 + 10 gives
    // 255, not 4.
    for (ptrdiff_t x = 0; x < count; ++x) StoreSample<T>(to, x, Clamp(LoadSample<T>(from, x) + offset, 0, maximum));
  }
};

using Brightness8Row = BrightnessRow<uint8_t>;
using Brightness16Row = BrightnessRow<uint16_t>;

}  // namespace

Status SetupBrightnessStage(StageNode& node, const Allocator& allocator, const BrightnessRequest& request) {
  KRV_TRY(InitStageNode(node, allocator));
  auto* params = AttachSharedParams<BrightnessParams>(node, allocator);
  if (params == nullptr) return Status::OutOfMemory;
  params->maximum = MaxCode(request.depth);
  // Needs the maximum set above. Multiplying before the division keeps small values from
  // vanishing; with a maximum of 255, a value of kFullAdjustment gives 127.
  params->offset = request.value * (params->maximum / 2) / kFullAdjustment;  // at most half of all codes
  return Status::Ok;
}

void RegisterBrightnessRows(ConversionTable& table) {
  SetRow(table.Op(AtDepth(kOpBrightness, 8)), Lane::Direct, Brightness8Row::Run);
  SetRow(table.Op(AtDepth(kOpBrightness, 16)), Lane::Direct, Brightness16Row::Run);
}

}  // namespace krv
