/*
 * Sharpens rows of 8-bit or 16-bit samples in scalar code and sets up the stage for both the
 * scalar and the vector path. A row is made in three parts: its two ends, from small padded
 * copies, and the columns between them, by a span function that the caller passes in. The vector
 * kernels enter through the same edge-padded functions with a span and a parameter block of their
 * own, and fall back on the scalar spans for short ranges. The set-up derives their block from the
 * scalar one, so both paths work with the same strength and maximum.
 */
#include "ops/sharpen.h"

#include <algorithm>
#include <array>

#include "base/arithmetic.h"
#include "base/samples.h"
#include "ops/op_id.h"
#include "ops/operations.h"

namespace krv {
namespace {

// Takes the request's -100 to 300 to the filter's strength.
constexpr float kStrengthScale = 0.32F;

template <class T>
void Span(uint8_t* dst, ConstPlanes window, ptrdiff_t begin, ptrdiff_t end, const void* params) {
  const auto [strength, maximum] = *static_cast<const SharpenRowParams*>(params);
  const uint8_t* above = window[kRowAbove];
  const uint8_t* centre = window[kCentreRow];
  const uint8_t* below = window[kRowBelow];
  for (ptrdiff_t x = begin; x < end; ++x) {
    const auto sides = [x](const uint8_t* row) { return LoadSample<T>(row, x - 1) + LoadSample<T>(row, x + 1); };
    const int32_t sample = LoadSample<T>(centre, x);
    const int32_t neighbours =
        sides(above) + LoadSample<T>(above, x) + sides(centre) + sides(below) + LoadSample<T>(below, x);
    // With strength 96, a sample of 100 among eight of 90 gives 96 * 80 >> 8 = 30, so 130. The
    // shift rounds down for negative values too, as the kernels do: a difference of -1 gives -96
    // >> 8 = -1, not 0.
    StoreSample<T>(dst, x, Clamp(sample + ((strength * (8 * sample - neighbours)) >> kSharpenShift), 0, maximum));
  }
}

// A sample at the end of a row stands in for its missing neighbour.
template <class T>
void SharpenEnd(uint8_t* dst, ConstPlanes window, ptrdiff_t x, ptrdiff_t last, const SharpenRowParams& params) {
  std::array<std::array<T, 3>, kSharpenWindow> copies;
  std::array<const uint8_t*, kSharpenWindow> padded;
  for (int r = 0; r < kSharpenWindow; ++r) {
    const auto at = [&](ptrdiff_t column) { return LoadSample<T>(window[r], std::clamp<ptrdiff_t>(column, 0, last)); };
    copies[r] = {at(x - 1), at(x), at(x + 1)};
    // Points at the middle copy, so that columns -1 to 1 of the padded row exist when the span
    // makes column 0. The first column's copies are samples 0, 0 and 1.
    padded[r] = reinterpret_cast<const uint8_t*>(&copies[r][1]);
  }
  Span<T>(dst + x * ptrdiff_t{sizeof(T)}, padded.data(), 0, 1, &params);
}

// The destination must not be one of the window's rows, since the first end is written before the
// inner span reads that column.
template <class T>
void EdgePaddedRow(uint8_t* dst, ConstPlanes window, int32_t count, const SharpenRowParams& params, SharpenSpan inner,
                   const void* innerParams) {
  if (count < 1) return;
  const ptrdiff_t last = count - 1;
  SharpenEnd<T>(dst, window, 0, last, params);
  // A count of 1 makes this range 1 to 0 and a count of 2 makes it 1 to 1, so an inner span must
  // do nothing when the end is not above the beginning.
  inner(dst, window, 1, last, innerParams);
  SharpenEnd<T>(dst, window, last, last, params);
}

void Sharpen8Row(Planes dst, ConstPlanes src, int32_t count, const void* params) {
  EdgePaddedSharpenRow8(dst[0], src, count, *static_cast<const SharpenRowParams*>(params), Sharpen8Span, params);
}

void Sharpen16Row(Planes dst, ConstPlanes src, int32_t count, const void* params) {
  EdgePaddedSharpenRow16(dst[0], src, count, *static_cast<const SharpenRowParams*>(params), Sharpen16Span, params);
}

}  // namespace

void Sharpen8Span(uint8_t* dst, ConstPlanes window, ptrdiff_t begin, ptrdiff_t end, const void* params) {
  Span<uint8_t>(dst, window, begin, end, params);
}

void Sharpen16Span(uint8_t* dst, ConstPlanes window, ptrdiff_t begin, ptrdiff_t end, const void* params) {
  Span<uint16_t>(dst, window, begin, end, params);
}

void EdgePaddedSharpenRow8(uint8_t* dst, ConstPlanes window, int32_t count, const SharpenRowParams& params,
                           SharpenSpan inner, const void* innerParams) {
  EdgePaddedRow<uint8_t>(dst, window, count, params, inner, innerParams);
}

void EdgePaddedSharpenRow16(uint8_t* dst, ConstPlanes window, int32_t count, const SharpenRowParams& params,
                            SharpenSpan inner, const void* innerParams) {
  EdgePaddedRow<uint16_t>(dst, window, count, params, inner, innerParams);
}

Status SetupSharpenStage(StageNode& node, const Allocator& allocator, const SharpenRequest& request) {
  KRV_TRY(InitStageNode(node, allocator, {.window = kSharpenWindow, .firstOffset = -1}));
  auto* params = AttachParams<SharpenRowParams>(node.tailPass, allocator);
  if (params == nullptr) return Status::OutOfMemory;
  // The cast cuts towards zero, so 300 becomes 96.5 and then 96, while -100 becomes -31.5 and then
  // -31.
  params->strength = static_cast<int32_t>(static_cast<float>(request.strength) * kStrengthScale + 0.5F);
  params->maximum = MaxCode(request.depth);
  // Comes last because the vector block is filled from the finished scalar one.
  return AttachSimdParams(node, allocator, *params, FillSharpenParams);
}

void RegisterSharpenRows(ConversionTable& table) {
  SetRow(table.Op(AtDepth(kOpSharpen, 8)), Lane::Direct, Sharpen8Row);
  SetRow(table.Op(AtDepth(kOpSharpen, 16)), Lane::Direct, Sharpen16Row);
}

}  // namespace krv
