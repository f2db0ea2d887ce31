/*
 * Completes the host's frames and options in place, refuses invalid ones, and tells whether a
 * request still matches the cached copy. NormalizeRequest settles the option flags and colour ids,
 * describes both formats, validates, and only then widens the source. Validation reads the
 * descriptions, and the widening relies on the checked left edge, so these steps cannot change
 * places.
 */
#include "engine/request.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>

#include "base/cpu_info.h"
#include "colour/colour_ids.h"
#include "engine/border.h"
#include "ops/operations.h"

namespace krv {
namespace {

// The planner takes a root by its pass count, which must not reach 0. For a reduction to an
// eighth, three halvings give 3 - 2 = 1 pass at level 10, but level 13 would give 3 - 3 = 0.
constexpr uint32_t kMaxDownscaleLevel = 10;
constexpr uint32_t kRefusedWhiteLuminanceMode = 1;
constexpr float kMaxSiting = 0.5F;
constexpr uintptr_t kAlignmentClass = 16;

// Bits are only added, so a level that the host has switched off stays off even where the
// processor has it.
void ForbidMissingLevels(TransformOptions& options, uint32_t cpuFeatures) {
  if ((cpuFeatures & kCpuSse2) == 0) options.flags |= KRV_noSse2Kernels;
  if ((cpuFeatures & kCpuSse41) == 0) options.flags |= KRV_noSse41Kernels;
  if ((cpuFeatures & kCpuAvx2) == 0) options.flags |= KRV_noAvx2Kernels;
  options.flags |= KRV_reservedOptionFlag;
}

// A NaN lies within no range.
bool AllWithin(std::span<const float> values, float low, float high) {
  return std::all_of(values.begin(), values.end(), [&](float value) { return value >= low && value <= high; });
}

bool HasValidColour(const FrameDescriptor& frame) {
  const float weights[] = {frame.kr, frame.kb};
  return AllWithin(frame.customPrimaries, 0, 1) && AllWithin(weights, 0, 1) &&
         AllWithin(frame.lumaSiting, -kMaxSiting, kMaxSiting) && AllWithin(frame.chromaSiting, -kMaxSiting, kMaxSiting);
}

// Whether the frame's planes can hold a picture of its height and of `width` pixels.
bool HasValidPlanes(const FrameDescriptor& frame, const FormatDescription& format, int64_t width) {
  if (width == 0 || width > kMaxDimension || frame.height == 0 || frame.height > kMaxDimension) return false;
  for (int c = 0; c < kColourComponents; ++c) {
    const Subsampling factors = format.subsampling[c];
    // With factors of 2, a width of 1921 leaves 1 and is refused, because the last chroma sample
    // would be cut.
    if (width % factors.horizontal != 0 || frame.height % factors.vertical != 0) return false;
  }
  for (int p = 0; p < format.planeCount; ++p) {
    // A negative stride is judged by its magnitude, so bottom-up planes pass. The value is made
    // 64-bit first, since INT32_MIN has no absolute value in 32 bits.
    if (frame.plane[p] == nullptr || std::abs(int64_t{frame.stride[p]}) < RowBytes(format, p, width)) return false;
  }
  return true;
}

int64_t WidenedWidth(const FrameDescriptor& source) {
  // The first operand makes the whole sum 64-bit, so large margins cannot wrap round to a width
  // that looks valid.
  return int64_t{source.width} + source.extraLeft + source.extraRight;
}

// The planes move left by whole bytes, so the widened picture must start on a pixel group of a one-plane layout and on
// a sample of every plane, or its first samples would be read from the wrong places. Its end may fall anywhere.
bool StartsOnAWholeGroup(const FrameDescriptor& source, const FormatDescription& format) {
  const uint32_t left = source.extraLeft;
  // A groupPixels of 0 must be ruled out before the remainder is taken. With groups of six pixels,
  // a left margin of 12 passes and one of 8 does not.
  if (format.groupPixels != 0 && left % format.groupPixels != 0) return false;
  return std::all_of(format.subsampling.begin(), format.subsampling.begin() + format.planeCount,
                     [&](Subsampling s) { return left % s.horizontal == 0; });
}

bool HasValidOptions(const HostRequest& request) {
  const TransformOptions& options = request.options;
  const int32_t* strides = request.destination.stride;
  // A 32-bit stride of INT32_MIN has no negative counterpart. Only the strides of planes that the
  // format has are looked at.
  const bool canNegateStrides = std::count(strides, strides + request.destinationFormat.planeCount, INT32_MIN) == 0;
  return options.whiteLuminanceMode != kRefusedWhiteLuminanceMode && options.downscaleLevel <= kMaxDownscaleLevel &&
         (options.flip == 0 || canNegateStrides);
}

// A flip reverses the fields with the rows, so each field's chroma reaches the other field's luma only if the picture
// inside the border is whole spans of interlaced chroma rows high.
bool FlipKeepsFields(const HostRequest& request) {
  const TransformOptions& options = request.options;
  if (options.flip == 0 || !SeparatesFields(request.source, options)) return true;
  // Where a span is 4 rows, as for interlaced 4:2:0, a picture of 1080 rows may be flipped, while
  // one of 1082 leaves 2 and is refused.
  const int64_t pictureRows = int64_t{request.destination.height} - options.borderTop - options.borderBottom;
  return pictureRows % InterlacedChromaRows(request.destinationFormat) == 0;
}

// Moves each bitmap into the source picture.
Status PlaceOverlays(OverlayBitmap* overlays, const FrameDescriptor& source) {
  for (OverlayBitmap* bitmap = overlays; bitmap != nullptr; bitmap = bitmap->next) {
    if (bitmap->pixels == nullptr || bitmap->mode > KRV_OVERLAY_COPY) return Status::InvalidArgument;
    bitmap->x = std::max(bitmap->x, 0);
    bitmap->y = std::max(bitmap->y, 0);
    // This test must come before the subtractions below, which would otherwise go below zero. The
    // source is not yet widened here, so its extra columns do not count.
    if (bitmap->width > source.width || bitmap->height > source.height) return Status::InvalidArgument;
    // A bitmap 200 wide at x = 1800 in a source of 1920 moves to 1720, so that it ends at the
    // right edge.
    bitmap->x = std::min(bitmap->x, static_cast<int32_t>(source.width - bitmap->width));
    bitmap->y = std::min(bitmap->y, static_cast<int32_t>(source.height - bitmap->height));
  }
  return Status::Ok;
}

Status ValidateRequest(const HostRequest& request) {
  const FrameDescriptor& source = request.source;
  const FrameDescriptor& destination = request.destination;
  // A progressive source needs a progressive destination, while an interlaced source may go to
  // either. The source is checked at both widths, because a width of 0 with extra columns would
  // pass on the widened one alone.
  const bool valid = (!IsProgressive(source) || IsProgressive(destination)) &&
                     HasValidPlanes(source, request.sourceFormat, source.width) &&
                     HasValidPlanes(source, request.sourceFormat, WidenedWidth(source)) &&
                     StartsOnAWholeGroup(source, request.sourceFormat) &&
                     HasValidPlanes(destination, request.destinationFormat, destination.width) &&
                     HasValidColour(source) && HasValidColour(destination) && HasValidOptions(request);
  if (!valid) return Status::InvalidArgument;
  if (HasBorder(request.options)) {
    KRV_TRY(ValidateBorder(request.options, request.destinationFormat, destination,
                           SeparatesFields(source, request.options)));
  }
  if (!FlipKeepsFields(request)) return Status::InvalidArgument;
  // Comes last because it moves the host's bitmaps: a request refused by an earlier check leaves
  // them where they were.
  return PlaceOverlays(request.options.overlays, source);
}

// Moves each plane's address back by the bytes of the left margin, so column 0 becomes the first
// extra column. The right margin only adds to the width.
void WidenSource(FrameDescriptor& source, const FormatDescription& format) {
  source.width = static_cast<uint32_t>(WidenedWidth(source));
  for (int p = 0; p < format.planeCount; ++p) {
    source.plane[p] = static_cast<uint8_t*>(source.plane[p]) - ColumnOffset(format, p, source.extraLeft);
  }
}

// Compares bit patterns, so 0.0 and -0.0 differ, while a NaN equals an identical one. For an
// array, T is the whole array and all its elements are compared.
template <class T>
bool SameBytes(const T& a, const T& b) {
  return std::memcmp(reinterpret_cast<const uint8_t*>(&a), reinterpret_cast<const uint8_t*>(&b), sizeof(T)) == 0;
}

// The extra columns count only through the width and the plane addresses, into which WidenSource
// has worked them.
bool SameFrame(const FrameDescriptor& a, const FrameDescriptor& b) {
  const auto sameAlignment = [](const void* x, const void* y) {
    // The exclusive or keeps the bits in which two addresses differ. Those ending in 0x10 and 0x50
    // differ by 0x40 and match, while 0x10 and 0x18 differ by 8 and do not.
    return (reinterpret_cast<uintptr_t>(x) ^ reinterpret_cast<uintptr_t>(y)) % kAlignmentClass == 0;
  };
  return a.format == b.format && a.width == b.width && a.height == b.height && a.flags == b.flags &&
         SameBytes(a.stride, b.stride) && SameBytes(a.lumaSiting, b.lumaSiting) &&
         SameBytes(a.chromaSiting, b.chromaSiting) && SameColourimetry(a, b) &&
         std::equal(std::begin(a.plane), std::end(a.plane), b.plane, sameAlignment);
}

}  // namespace

bool SeparatesFields(const FrameDescriptor& source, const TransformOptions& options) {
  return !IsProgressive(source) && options.verticalFilterMode == kVerticalModePlain;
}

Status NormalizeRequest(HostRequest& request, uint32_t cpuFeatures) {
  FrameDescriptor& source = request.source;
  FrameDescriptor& destination = request.destination;
  ForbidMissingLevels(request.options, cpuFeatures);
  ResolveColourIds(source);
  ResolveColourIds(destination);
  KRV_TRY(DescribeFormat(request.sourceFormat, source.format, FormatRole::Source, IsFullRange(source)));
  KRV_TRY(
      DescribeFormat(request.destinationFormat, destination.format, FormatRole::Destination, IsFullRange(destination)));
  KRV_TRY(ValidateRequest(request));

  // The sizes are set after the widening, so that the source's description covers the extra
  // columns too.
  WidenSource(source, request.sourceFormat);
  SetPictureSize(request.sourceFormat, source);
  SetPictureSize(request.destinationFormat, destination);
  return Status::Ok;
}

bool RequestChanged(const HostRequest& request, const CachedRequest& cached) {
  // Border and flip have altered the cached destination, so that it could equal that of a different request.
  if (HasBorder(request.options) || request.options.flip != 0) return true;
  return !SameFrame(request.destination, cached.destination) || !SameFrame(request.source, cached.source) ||
         !SameBytes(request.options, cached.options);
}

}  // namespace krv
