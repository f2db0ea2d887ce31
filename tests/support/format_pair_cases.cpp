#include <cmath>
#include <vector>

#include "base/arithmetic.h"
#include "convert/yuvxyz/yuv_xyz_params.h"
#include "engine/conversion_stage.h"
#include "format/format_description.h"
#include "support/kernel_cases.h"
#include "support/model_formats.h"
#include "support/stages.h"

namespace krv::test {
namespace {

struct Conversion {
  const FormatDescription& from;
  const FormatDescription& to;
  Lane lane;

  bool Is(Format source, Format destination) const { return from.format == source && to.format == destination; }
  bool Is(Family source, Family destination) const { return from.family == source && to.family == destination; }
  bool Joins(Family a, Family b) const { return Is(a, b) || Is(b, a); }
};

// A tie takes the neighbouring entry of a curve. No two lie further apart than the first two of the steepest, and the
// code has a tie of its own. The tests of the X'Y'Z' kernels hold them to the bit against a model that rounds as they
// do.
Difference OneTableStep(const Conversion& c) {
  const double step = c.to.family == Family::Xyz ? std::pow(1.0 / UINT16_MAX, 1 / 2.6) : 12.92 / UINT16_MAX;
  const int32_t top = MaxCode(c.from.format == Format::PXY8 ? kMinDepth : c.to.bits[0]);
  const bool givesFloats = c.to.format == Format::B32F || c.to.format == Format::Y32F;
  if (givesFloats) return {.tolerance = c.lane == Lane::Float ? step : 1.001 / top};
  return {.tolerance = std::floor(step * top) + 1,
          .wildInput = c.from.format == Format::B32F || c.from.format == Format::Y32F};
}

// Where a kernel is meant to differ from its row. All others match to the bit, whatever their input.
Difference StatedDifference(const Conversion& c) {
  // Rounds where the row truncates, or by a smaller addend; a NaN becomes black and not white.
  if (c.Is(Format::B32F, Format::R24P)) return {.tolerance = 1, .wildInput = true};
  if (c.from.format == Format::Y32F && c.to.family == Family::Yuv) return {.tolerance = 1, .wildInput = true};
  // Masks the bits above the depth, which the row lets spill.
  if (c.Is(Format::W410, Format::Y410)) return {.wildInput = true};
  // Ties go to even, and sums are made in another order.
  if (c.Joins(Family::Rgb, Family::Yuv) && c.lane == Lane::Float) return {.tolerance = 1, .wildInput = true};
  // Bits above the depth wrap around in the 16-bit lanes.
  if (c.Is(Family::Yuv, Family::Rgb)) return {.wildInput = true};
  if (c.from.family != c.to.family && (c.from.family == Family::Xyz || c.to.family == Family::Xyz)) {
    if (c.lane == Lane::Float || c.from.family == Family::Xyz) return OneTableStep(c);
    // Towards X'Y'Z' the fixed-point lane differs only in how it reads floats, and in bits above the depth of YUV.
    if (c.from.format == Format::B32F || c.from.format == Format::Y32F) return OneTableStep(c);
    return {.wildInput = c.from.family == Family::Yuv};
  }
  return {};
}

// The routines of the semi-planar formats see only the chroma planes, and count their samples.
std::vector<RowShape> RowsOf(const FormatDescription& image, const Conversion& conversion, int32_t count) {
  const int first = conversion.from.planeCount == 2 || conversion.to.planeCount == 2 ? 1 : 0;
  const int32_t width = count * image.subsampling[first].horizontal;
  std::vector<RowShape> rows;
  for (int p = first; p < image.planeCount; ++p) rows.push_back({RowBytes(image, p, width), FormatOf(image)});
  return rows;
}

KernelCase CaseOf(const ConversionEntry& entry, const Conversion& c, KernelLevel level, bool fullRange) {
  const ConversionRequest request = RequestFor(FormatOf(c.from), FormatOf(c.to), c.lane, fullRange);
  return {.subject = ModelOf(FormatOf(c.from)).Name() + "_to_" + ModelOf(FormatOf(c.to)).Name(),
          .variant = fullRange ? "full range" : "limited range",
          .entry = &entry,
          .level = level,
          .lane = c.lane,
          .setUp = [=](StageNode& node, int32_t) { return SetupConversionStage(node, kSystemAllocator, request); },
          .operands =
              [=](int32_t count) {
                return Operands{RowsOf(c.from, c, count), RowsOf(c.to, c, count)};
              },
          .allowed = StatedDifference(c)};
}

// Looks each sample up twice, in tables as long as real ones, and mixes nothing in between.
XyzTransferParamsFixed MadeUpTransfer(int32_t depth) {
  static std::vector<uint16_t> decode(kLinearWhite + 1), encode(kLinearWhite + 1);
  for (int32_t i = 0; i <= kLinearWhite; ++i) {
    decode[i] = static_cast<uint16_t>(i << (kMaxDepth - depth));
    encode[i] = static_cast<uint16_t>(i >> (kMaxDepth - depth));
  }
  XyzTransferParamsFixed block{};
  for (int c = 0; c < kColourComponents; ++c) block.magnitudes[c][c] = SplatLanes<uint16_t>(INT16_MAX);
  block.decodeLut = decode.data();
  block.encodeLut = encode.data();
  block.limit = SplatLanes<uint16_t>(INT16_MAX);
  return block;
}

// No set-up builds the fixed-point block of an entry from X'Y'Z' that forces the float lane, and its row is the float
// lane's. The tests of the X'Y'Z' kernels check these kernels against a model instead.
KernelCase MadeUpCase(const ConversionEntry& entry, const Conversion& c, KernelLevel level) {
  KernelCase result = CaseOf(entry, c, level, /*fullRange=*/true);
  result.comparable = false;
  result.setUp = [=](StageNode& node, int32_t /*count*/) {
    KRV_TRY(
        SetupConversionStage(node, kSystemAllocator, RequestFor(FormatOf(c.from), FormatOf(c.to), Lane::Float, true)));
    node.lane = Lane::Fixed;
    // The block towards YUV starts with the one towards RGB, and so serves both.
    AlignedFree(kSystemAllocator.release, node.mainPass.params);
    auto* block = AttachParams<XyzYuvParamsFixedDeep>(node.mainPass, kSystemAllocator);
    if (block == nullptr) return Status::OutOfMemory;
    block->toRgb = MadeUpTransfer(c.from.bits[0]);
    return Status::Ok;
  };
  return result;
}

void AddEntry(std::vector<KernelCase>& cases, const ConversionEntry& entry, Format source, Format destination) {
  for (const KernelLevel level : RunnableLevels()) {
    for (const Lane lane : {Lane::Fixed, Lane::Float, Lane::Direct}) {
      const ConversionSlot& kernel = entry.Slot(level, lane);
      // A kernel that stands in both lanes of a float-only entry reads the float lane's block.
      const bool borrowed = lane == Lane::Fixed && kernel.kernels == entry.Slot(level, Lane::Float).kernels;
      if (kernel.IsEmpty() || borrowed) continue;

      const Conversion conversion{DescriptionOf(source), DescriptionOf(destination), lane};
      if (lane == Lane::Fixed && entry.forceFloat && conversion.from.family == Family::Xyz) {
        cases.push_back(MadeUpCase(entry, conversion, level));
        continue;
      }
      for (const bool fullRange : {false, true}) cases.push_back(CaseOf(entry, conversion, level, fullRange));
    }
  }
}

}  // namespace

std::vector<KernelCase> FormatPairCases() {
  std::vector<KernelCase> cases;
  for (uint32_t pair = 0; pair < kFormatIdCount * kFormatIdCount; ++pair) {
    const auto source = static_cast<Format>(pair / kFormatIdCount);
    const auto destination = static_cast<Format>(pair % kFormatIdCount);
    if (const auto* entry = RegisteredTable().Find(source, destination)) AddEntry(cases, *entry, source, destination);
  }
  return cases;
}

}  // namespace krv::test
