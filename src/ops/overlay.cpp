#include "ops/overlay.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/arithmetic.h"
#include "base/samples.h"
#include "format/layouts.h"
#include "ops/op_id.h"
#include "ops/operations.h"

namespace krv {
namespace {

// Replaces each sample of the row that lies under a value other than 0 with paint(value, sample). On a subsampled plane
// the first of the values above a sample decides. The request check has moved the bitmap inside the picture.
template <class T, class Paint>
void PaintRow(uint8_t* row, const OverlayBitmap& bitmap, const OverlayParams& params, const Paint& paint) {
  const ptrdiff_t down = params.subsampling.vertical;
  const ptrdiff_t across = params.subsampling.horizontal;
  const ptrdiff_t line = params.node->outputRow - bitmap.y / down;
  if (line < 0 || line >= bitmap.height / down) return;

  const uint8_t* values = bitmap.pixels + line * down * bitmap.width;
  const ptrdiff_t left = bitmap.x / across;
  const ptrdiff_t count = bitmap.width / across;
  for (ptrdiff_t i = 0; i < count; ++i) {
    const int32_t value = values[i * across];
    if (value != 0) StoreSample<T>(row, left + i, paint(value, LoadSample<T>(row, left + i)));
  }
}

template <class T>
struct OverlayRow {
  static void Run(Planes dst, ConstPlanes src, int32_t count, const void* block) {
    if (count < 1) return;
    const auto& params = *static_cast<const OverlayParams*>(block);
    const int32_t toDepth = params.depth - kMinDepth;
    const int32_t neutral = NeutralChroma(params.depth);

    const auto grey = [neutral](int32_t /*value*/, int32_t /*sample*/) { return neutral; };
    const auto copy = [toDepth](int32_t value, int32_t /*sample*/) { return value << toDepth; };
    // The value is the opacity, and its square the brightness that is blended in.
    const auto blend = [toDepth](int32_t value, int32_t sample) {
      return (kOpaque - value) * sample / kOpaque + (value * value * value / (kOpaque * kOpaque) << toDepth);
    };

    std::memcpy(dst[0], src[0], count * sizeof(T));
    for (const OverlayBitmap* bitmap = params.overlays; bitmap != nullptr; bitmap = bitmap->next) {
      if (!params.draw) {
        PaintRow<T>(dst[0], *bitmap, params, grey);
      } else if (bitmap->mode == KRV_OVERLAY_COPY) {
        PaintRow<T>(dst[0], *bitmap, params, copy);
      } else {
        PaintRow<T>(dst[0], *bitmap, params, blend);
      }
    }
  }
};

using Overlay8Row = OverlayRow<uint8_t>;
using Overlay16Row = OverlayRow<uint16_t>;

}  // namespace

Status SetupOverlayStage(StageNode& node, const Allocator& allocator, const OverlayParams& request) {
  KRV_TRY(InitStageNode(node, allocator));
  auto* params = AttachParams<OverlayParams>(node.tailPass, allocator);
  if (params == nullptr) return Status::OutOfMemory;
  *params = request;
  return Status::Ok;
}

void RegisterOverlayRows(ConversionTable& table) {
  SetRow(table.Op(AtDepth(kOpOverlay, 8)), Lane::Direct, Overlay8Row::Run);
  SetRow(table.Op(AtDepth(kOpOverlay, 16)), Lane::Direct, Overlay16Row::Run);
}

}  // namespace krv
