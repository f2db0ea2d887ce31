// The two descriptor initialisers.
#include <algorithm>

#include "format/format_description.h"
#include "format/fourcc.h"
#include "krv.h"

namespace krv {
namespace {

constexpr float kDefaultSiting = 0.5F;

// Returns the catalogue's row for the FourCC, or null.
const FourCCRow* WriteDefaults(FrameDescriptor& frame, uint32_t width, uint32_t height, uint32_t fourCC) {
  const FourCCRow* row = FindFourCC(fourCC);
  // Everything the host had stored in the descriptor is dropped here, so an initialiser that fails
  // after this point has still overwritten it.
  frame = {};
  frame.format = FourCCToFormat(fourCC);
  frame.width = width;
  frame.height = height;
  std::fill(std::begin(frame.lumaSiting), std::end(frame.lumaSiting), kDefaultSiting);
  std::fill(std::begin(frame.chromaSiting), std::end(frame.chromaSiting), kDefaultSiting);
  frame.flags = KRV_progressive | KRV_reservedFrameFlag;
  // A FourCC without a row counts as full range, like a row of any kind other than LimitedRange.
  if (row == nullptr || row->kind != FourCCKind::LimitedRange) frame.flags |= KRV_fullRange;
  return row;
}

// The host's plane that becomes the library's plane p.
int HostPlane(const FourCCRow& row, int p) {
  // Taking one chroma index from the sum of both gives the other: p = kU yields kV, and p = kV
  // yields kU. Luma keeps its place.
  return row.kind == FourCCKind::ChromaExchanged && p != kY ? kV + kU - p : p;
}

}  // namespace
}  // namespace krv

int32_t KRV_InitFrame(FrameDescriptor* descriptor, const FrameRecord* record) {
  if (descriptor == nullptr || record == nullptr) return KRV_INVALID_ARGUMENT;
  const krv::FourCCRow* row = krv::WriteDefaults(*descriptor, record->width, record->height, record->fourCC);
  if (row == nullptr) return KRV_INVALID_ARGUMENT;

  for (int p = 0; p < krv::DescriptionOf(row->format).planeCount; ++p) {
    descriptor->plane[p] = record->plane[krv::HostPlane(*row, p)];
    descriptor->stride[p] = record->pitch[krv::HostPlane(*row, p)];
  }
  return KRV_OK;
}

int32_t KRV_InitFrameBuffer(FrameDescriptor* descriptor, uint8_t* base, const BufferLayout* layout) {
  // The bound on planeCount keeps the copying loop inside the plane arrays. A count of 0 is
  // accepted.
  if (descriptor == nullptr || base == nullptr || layout == nullptr || layout->planeCount > krv::kMaxPlanes) {
    return KRV_INVALID_ARGUMENT;
  }
  const krv::FourCCRow* row = krv::WriteDefaults(*descriptor, layout->width, layout->height, layout->fourCC);
  const auto take = [&](int p, int hostPlane) {
    descriptor->plane[p] = base + layout->offset[hostPlane];
    descriptor->stride[p] = layout->pitch[hostPlane];
  };
  // The planes are copied before the row is checked, so an unknown FourCC returns an error but
  // leaves pointers and strides filled in.
  for (int p = 0; p < static_cast<int>(layout->planeCount); ++p) take(p, p);
  if (row == nullptr) return KRV_INVALID_ARGUMENT;

  if (row->kind == krv::FourCCKind::ChromaExchanged) {
    // Replaces the straight copies of the two chroma planes with exchanged ones.
    for (const int p : {krv::kV, krv::kU}) take(p, krv::HostPlane(*row, p));
  }
  return KRV_OK;
}
