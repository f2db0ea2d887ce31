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

// The rows of a bitmap that fall on one picture: the frame, or one field of it.
struct BitmapRows {
  ptrdiff_t row;  // the plane's row in that picture
  ptrdiff_t y;
  ptrdiff_t height;
  const uint8_t* pixels;
  ptrdiff_t pitch;
};

// Plane row r of an interlaced picture is row r / 2 of field r mod 2, chroma rows too, and the field holds every
// other row of the bitmap, from the first that lies on it.
BitmapRows RowsOnPicture(const OverlayBitmap& bitmap, const OverlayParams& params) {
  const ptrdiff_t row = params.node->outputRow;
  if (!params.fields) return {row, bitmap.y, bitmap.height, bitmap.pixels, bitmap.width};
  const ptrdiff_t field = row % 2;
  const ptrdiff_t first = (field + bitmap.y) % 2;
  return {.row = row / 2,
          .y = (bitmap.y + first) / 2,
          .height = (bitmap.height - first + 1) / 2,
          .pixels = bitmap.pixels + first * ptrdiff_t{bitmap.width},
          .pitch = 2 * ptrdiff_t{bitmap.width}};
}

// Replaces each sample of the row that lies under a value other than 0 with paint(value, sample). On a subsampled plane
// the first of the values above a sample decides. The request check has moved the bitmap inside the picture.
template <class T, class Paint>
void PaintRow(uint8_t* row, const OverlayBitmap& bitmap, const OverlayParams& params, const Paint& paint) {
  const ptrdiff_t down = params.subsampling.vertical;
  const ptrdiff_t across = params.subsampling.horizontal;
  const BitmapRows rows = RowsOnPicture(bitmap, params);
  const ptrdiff_t line = rows.row - rows.y / down;
  if (line < 0 || line >= rows.height / down) return;

  const uint8_t* values = rows.pixels + line * down * rows.pitch;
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
