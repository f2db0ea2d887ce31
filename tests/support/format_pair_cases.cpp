#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/arithmetic.h"
#include "convert/repack/float_yuv_params.h"
#include "convert/rgbxyz/transfer_cores.h"
#include "convert/rgbyuv/rgb_to_yuv_cores.h"
#include "convert/rgbyuv/rgb_to_yuv_params.h"
#include "convert/rgbyuv/yuv_to_rgb_cores.h"
#include "convert/yuvxyz/yuv_xyz_params.h"
#include "engine/conversion_stage.h"
#include "format/format_description.h"
#include "support/colour_edges.h"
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
};

constexpr float kByteTop = MaxCode(kMinDepth);

// Where a row that rounds half up may meet a kernel that rounds to even, or that sums in another order.
bool NearAHalf(double code, int32_t top, double slack = 0) {
  return std::abs(code - std::floor(code) - 0.5) <= kFloatRounding * top + slack;
}

float OneCodeIf(bool differs) { return differs ? 1 : 0; }

Triple OneCodeNearAHalf(const Triple& codes, int32_t top) {
  return {OneCodeIf(NearAHalf(codes[0], top)), OneCodeIf(NearAHalf(codes[1], top)),
          OneCodeIf(NearAHalf(codes[2], top))};
}

// Whether the row, which adds a half and truncates, and the kernel may read a float as different bytes.
bool BytesMayDiffer(Format source, const Triple& values) {
  if (source == Format::Y32F) {
    const Triple codes{values[kY] * kByteTop, values[kV] * kByteTop + 127.5F, values[kU] * kByteTop + 127.5F};
    // Below black the row truncates towards zero.
    return std::ranges::any_of(codes, [](float code) { return code < -0.5F || NearAHalf(code, kByteTop); });
  }
  // Outside the range of a byte both clamp.
  return std::ranges::any_of(values, [](float v) { return v >= 0 && v <= 1 && NearAHalf(v * kByteTop, kByteTop); });
}

// Y, V and U before they are rounded or clamped, and without the chroma offset.
Triple UnroundedYuv(const RgbYuvParams& matrix, const Triple& rgb) {
  const float y = matrix.weights[kR] * rgb[kR] + matrix.weights[kG] * rgb[kG] + matrix.weights[kB] * rgb[kB];
  return {y, (rgb[kR] - y) * matrix.vScale, (rgb[kB] - y) * matrix.uScale};
}

Difference RgbToYuvFloat(Format source) {
  return {.bound = [=](const void* block, Triple rgb, const Triple& /*yuv*/) -> Triple {
            const auto& params = *static_cast<const RgbYuvParams*>(block);
            if (source == Format::B32F) {
              if (BytesMayDiffer(source, rgb)) return {1, 1, 1};
              for (float& v : rgb) v = std::trunc(Clamp<float>(v * kByteTop + 0.5F, 0, kByteTop));
            }
            return OneCodeNearAHalf(UnroundedYuv(params, rgb), MaxCode(params.depth));
          },
          .wildInput = true};
}

// The kernels sum green's terms in another order than the rows, which moves green by a float's rounding of their
// sizes: many codes where luma weights near singular make the terms large, and they nearly cancel.
float GreenSlack(const YuvRgbParams& matrix, const Triple& yuv) {
  const float u = std::abs(yuv[kU] - matrix.chromaBias);
  const float v = std::abs(yuv[kV] - matrix.chromaBias);
  return static_cast<float>(kFloatRounding) *
         (std::abs(yuv[kY]) + std::abs(matrix.uToG) * u + std::abs(matrix.vToG) * v);
}

Difference YuvToRgbFloat(Format destination) {
  return {.bound = [=](const void* block, const Triple& yuv, const Triple& /*rgb*/) -> Triple {
            const auto& params = *static_cast<const YuvRgbParams*>(block);
            const float greenSlack = GreenSlack(params, yuv);
            // Floats are never rounded to codes, and differ only in their last places.
            constexpr auto kLastPlaces = static_cast<float>(kFloatRounding);
            if (destination == Format::B32F) return {kLastPlaces, kLastPlaces + greenSlack / kByteTop, kLastPlaces};
            const Colour<float> rgb = UnroundedRgb(params, yuv);
            const double rounding = kFloatRounding * MaxCode(params.depth);
            return {CodesApart(rgb[kR], rounding, params.lower, params.upper),
                    CodesApart(rgb[kG], rounding + greenSlack, params.lower, params.upper),
                    CodesApart(rgb[kB], rounding, params.lower, params.upper)};
          },
          .wildInput = true};
}

// The kernel's addend falls short of the row's half by half a step of the scale.
Difference FloatYuvToCodes() {
  return {.bound =
              [](const void* block, const Triple& values, const Triple& /*codes*/) {
                const auto& params = *static_cast<const FloatYuvScaleRowParams*>(block);
                Triple allowed;
                for (int c = 0; c < kColourComponents; ++c) {
                  const FloatYuvScale& of = params.components[c];
                  const auto top = static_cast<int32_t>(of.scale);
                  allowed[c] = OneCodeIf(NearAHalf(values[c] * of.scale + of.zero, top, 0.5 / of.scale));
                }
                return allowed;
              },
          .wildInput = true};
}

// The row truncates, and the kernel rounds to nearest.
Difference UnitFloatsToBytes() {
  return {.bound =
              [](const void* /*block*/, const Triple& rgb, const Triple& /*codes*/) {
                Triple allowed;
                for (int c = 0; c < kColourComponents; ++c) {
                  const double code = rgb[c] * kByteTop;
                  allowed[c] = OneCodeIf(code - std::floor(code) >= 0.5 - kFloatRounding * kByteTop);
                }
                return allowed;
              },
          .wildInput = true};
}

// The values that a row takes, first, and the others that a kernel may take instead.
template <class T>
std::vector<T> RowsFirst(std::initializer_list<T> values) {
  std::vector<T> distinct;
  for (const T value : values) {
    if (std::ranges::find(distinct, value) == distinct.end()) distinct.push_back(value);
  }
  return distinct;
}

// The index that a row takes for an unrounded index, first, and those that a kernel may take, within a float's
// rounding of it and the slack of sums made in another order.
std::vector<int32_t> IndexesNear(float index, int32_t last, double slack = 0) {
  const double rounding = kFloatRounding * kLinearWhite + slack;
  const auto at = [&](double x) { return static_cast<int32_t>(Clamp<double>(std::floor(x + 0.5), 0, last)); };
  const double known = std::fmax(index, 0.0F);  // a NaN is black
  return RowsFirst({at(known), at(known - rounding), at(known + rounding)});
}

// Every colour whose components are among the choices; the first is the row's.
template <class T>
std::vector<Colour<T>> Combinations(const Colour<std::vector<T>>& choices) {
  std::vector<Colour<T>> colours{Colour<T>{}};
  for (int k = 0; k < kColourComponents; ++k) {
    std::vector<Colour<T>> more;
    for (const T value : choices[k]) {
      for (Colour<T> colour : colours) {
        colour[k] = value;
        more.push_back(colour);
      }
    }
    colours = std::move(more);
  }
  return colours;
}

// The codes that a row reads, first, and those that a kernel may read instead.
std::vector<Colour<int32_t>> CodesRead(const Triple& source, bool fromFloats) {
  Colour<std::vector<int32_t>> choices;
  for (int k = 0; k < kColourComponents; ++k) {
    choices[k] =
        fromFloats ? IndexesNear(source[k] * kLinearWhite, kLinearWhite) : std::vector{static_cast<int32_t>(source[k])};
  }
  return Combinations(choices);
}

// Between RGB and X'Y'Z' a kernel follows its row to the matrix and rounds otherwise: it may take the neighbouring
// entry of a curve where the row's index is a tie, and round the entry to the other code where that is a tie.
Triple EntriesApart(const FloatTransfer& transfer, int32_t last, const std::vector<Colour<int32_t>>& read,
                    bool givesFloats) {
  const auto rowValue = [&](float entry) { return givesFloats ? entry : std::trunc(entry + 0.5F); };
  const auto kernelValue = [&](float entry) { return givesFloats ? entry : std::nearbyint(entry); };
  const Colour<float> rowMix = DecodeAndMix(transfer, read[0]);
  Triple apart{};
  for (int k = 0; k < kColourComponents; ++k) {
    const float row = rowValue(transfer.encodeLut[IndexesNear(rowMix[k], last)[0]]);
    for (const Colour<int32_t>& codes : read) {
      for (const int32_t index : IndexesNear(DecodeAndMix(transfer, codes)[k], last)) {
        const float entry = transfer.encodeLut[index];
        apart[k] = std::max({apart[k], std::abs(rowValue(entry) - row), std::abs(kernelValue(entry) - row)});
      }
    }
  }
  return apart;
}

Difference NeighbouringEntries(const Conversion& c) {
  const bool toXyz = c.to.family == Family::Xyz;
  const bool fromFloats = c.from.format == Format::B32F;
  const bool givesFloats = c.to.format == Format::B32F;
  const auto bound = [=](const void* block, const Triple& source, const Triple& /*result*/) {
    const FloatTransfer& transfer =
        toXyz ? static_cast<const RgbXyzParams*>(block)->floatLane : static_cast<const XyzRgbParams*>(block)->transfer;
    return EntriesApart(transfer, toXyz ? kTransferTableEntries - 1 : kLinearWhite, CodesRead(source, fromFloats),
                        givesFloats);
  };
  return {.bound = bound, .wildInput = fromFloats};
}

// From YUV a kernel sums the terms of green in another order, which moves its index by a float's rounding of their
// sizes, and then follows the row as from RGB.
Difference YuvToXyzFloat(Format source) {
  const auto bound = [](const void* block, const Triple& yuv, const Triple& /*xyz*/) {
    const auto& params = *static_cast<const YuvXyzParams*>(block);
    const YuvRgbParams& matrix = params.toRgb;
    const float y = std::abs(yuv[kY]);
    const float u = std::abs(yuv[kU] - matrix.chromaBias);
    const float v = std::abs(yuv[kV] - matrix.chromaBias);
    const Triple sizes{y + std::abs(matrix.vToR) * v, y + std::abs(matrix.uToG) * u + std::abs(matrix.vToG) * v,
                       y + std::abs(matrix.uToB) * u};
    const Colour<float> rgb = UnroundedRgb(matrix, yuv);
    Colour<std::vector<int32_t>> choices;
    for (int k = 0; k < kColourComponents; ++k) {
      choices[k] = IndexesNear(rgb[k] * params.inputScale, kLinearWhite, kFloatRounding * sizes[k] * params.inputScale);
    }
    return EntriesApart(params.fromRgb.floatLane, kTransferTableEntries - 1, Combinations(choices), false);
  };
  return {.bound = bound, .wildInput = source == Format::Y32F};
}

// The R'G'B' entries that a row reads for X'Y'Z' codes, first, and those that a kernel may read where an index is a
// tie.
std::vector<Triple> EntriesNear(const FloatTransfer& transfer, const Triple& xyz) {
  const Colour<int32_t> codes{static_cast<int32_t>(xyz[0]), static_cast<int32_t>(xyz[1]), static_cast<int32_t>(xyz[2])};
  const Colour<float> mix = DecodeAndMix(transfer, codes);
  Colour<std::vector<float>> choices;
  for (int k = 0; k < kColourComponents; ++k) {
    for (const int32_t index : IndexesNear(mix[k], kLinearWhite)) choices[k].push_back(transfer.encodeLut[index]);
  }
  return Combinations(choices);
}

// Towards YUV the float lane rounds every code to nearest where its row adds a half and truncates, except deep chroma,
// which the row rounds down.
Difference XyzToYuvFloat(const Conversion& c) {
  const bool givesFloats = c.to.format == Format::Y32F;
  const bool roundsChromaDown = IsDeep(c.to.bits[0]);
  const auto bound = [=](const void* block, const Triple& xyz, const Triple& yuv) {
    const auto& params = *static_cast<const XyzYuvParams*>(block);
    const RgbYuvParams& matrix = params.fromRgb;
    const float top = params.toRgb.outputMaximum;
    const Colour<int32_t> upper{matrix.lumaUpper, matrix.chromaUpper, matrix.chromaUpper};
    Triple apart{};
    for (const Triple& rgb : EntriesNear(params.toRgb.transfer, xyz)) {
      const Triple units = UnroundedYuv(matrix, rgb);
      for (int k = 0; k < kColourComponents; ++k) {
        const float reach = k == kY ? 0 : 0.5F;
        if (givesFloats) {
          apart[k] = std::max(apart[k], std::abs(Clamp(units[k], k == kY ? 0 : -reach, k == kY ? 1 : reach) - yuv[k]));
          continue;
        }
        // What the row truncates, and what the kernel rounds to nearest.
        const double code = (units[k] + reach) * top + 0.5F;
        const double rounded = k != kY && roundsChromaDown ? code : code - 0.5;
        const double rounding = kFloatRounding * top;
        for (const double near : {rounded - rounding, rounded + rounding}) {
          const double kernel = Clamp<double>(std::floor(near + 0.5), matrix.lower, upper[k]);
          apart[k] = std::max(apart[k], static_cast<float>(std::abs(kernel - yuv[k])));
        }
      }
    }
    return apart;
  };
  return {.bound = bound};
}

// The fixed-point lane takes R'G'B' from the float lane's arithmetic, and its matrix matches the row's.
Difference XyzToYuvFixed(const Conversion& c) {
  const bool givesFloats = c.to.format == Format::Y32F;
  const bool deep = IsDeep(c.to.bits[0]);
  const auto bound = [=](const void* block, const Triple& xyz, const Triple& yuv) {
    const auto& params = *static_cast<const XyzYuvParams*>(block);
    Triple apart{};
    for (const Triple& rgb : EntriesNear(params.toRgb.transfer, xyz)) {
      Colour<std::vector<int32_t>> choices;
      for (int k = 0; k < kColourComponents; ++k) {
        choices[k] = RowsFirst({static_cast<int32_t>(rgb[k] + 0.5F), static_cast<int32_t>(std::nearbyint(rgb[k]))});
      }
      for (const Colour<int32_t>& codes : Combinations(choices)) {
        const Colour<int32_t> out =
            deep ? RgbToYuvFixedDeep{params.fromRgb}(codes) : RgbToYuvFixed8{params.fromRgb}(codes);
        for (int k = 0; k < kColourComponents; ++k) {
          // Floats are the row's codes over the largest, and differ in their last places.
          const double value = givesFloats ? out[k] / kByteTop - (k == kY ? 0 : 0.5F) : out[k];
          const double lastPlaces = givesFloats ? kFloatRounding : 0;
          apart[k] = std::max(apart[k], static_cast<float>(std::abs(value - yuv[k]) + lastPlaces));
        }
      }
    }
    return apart;
  };
  return {.bound = bound};
}

// The fixed-point lane differs from its row only where it reads a float as another byte.
Difference FloatsReadAsBytes(const Conversion& c) {
  const int32_t top = MaxCode(c.to.bits[0]);
  return {.bound =
              [=](const void* /*block*/, const Triple& source, const Triple& /*result*/) {
                const auto any = static_cast<float>(BytesMayDiffer(FormatOf(c.from), source) ? top : 0);
                return Triple{any, any, any};
              },
          .wildInput = true};
}

// Where a kernel is meant to differ from its row. All others match to the bit, whatever their input.
Difference StatedDifference(const Conversion& c) {
  // Rounds where the row truncates; a NaN becomes black and not white.
  if (c.Is(Format::B32F, Format::R24P)) return UnitFloatsToBytes();
  // Rounds by a smaller addend.
  if (c.from.format == Format::Y32F && c.to.family == Family::Yuv) return FloatYuvToCodes();
  // Masks the bits above the depth, which the row lets spill.
  if (c.Is(Format::W410, Format::Y410)) return {.wildInput = true};
  // Ties go to even, and sums are made in another order.
  if (c.Is(Family::Rgb, Family::Yuv) && c.lane == Lane::Float) return RgbToYuvFloat(FormatOf(c.from));
  if (c.Is(Family::Yuv, Family::Rgb) && c.lane == Lane::Float) return YuvToRgbFloat(FormatOf(c.to));
  // Bits above the depth wrap around in the 16-bit lanes.
  if (c.Is(Family::Yuv, Family::Rgb)) return {.wildInput = true};
  if (c.Is(Family::Yuv, Family::Xyz) && c.lane == Lane::Float) return YuvToXyzFloat(FormatOf(c.from));
  if (c.Is(Family::Xyz, Family::Yuv)) return c.lane == Lane::Float ? XyzToYuvFloat(c) : XyzToYuvFixed(c);
  if (c.from.family != c.to.family && (c.from.family == Family::Xyz || c.to.family == Family::Xyz)) {
    if (c.lane == Lane::Float) return NeighbouringEntries(c);
    // Towards X'Y'Z' the fixed-point lane differs only in how it reads floats, and in bits above the depth of YUV. From
    // X'Y'Z' to RGB it has no row, and its tests hold it against a model.
    if (c.from.format == Format::B32F || c.from.format == Format::Y32F) return FloatsReadAsBytes(c);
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

KernelCase CaseOf(const ConversionEntry& entry, const Conversion& c, KernelLevel level,
                  const ConversionRequest& request, const std::string& variant) {
  return {.subject = ModelOf(FormatOf(c.from)).Name() + "_to_" + ModelOf(FormatOf(c.to)).Name(),
          .variant = variant,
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

KernelCase CaseOf(const ConversionEntry& entry, const Conversion& c, KernelLevel level, bool fullRange) {
  return CaseOf(entry, c, level, RequestFor(FormatOf(c.from), FormatOf(c.to), c.lane, fullRange),
                fullRange ? "full range" : "limited range");
}

// The matrix of a stage with YUV on one side comes from the colour values of both frames. Between RGB and X'Y'Z' it is
// fixed, and the white luminance and curve only fill the tables that kernel and row look up alike.
bool TakesColourValues(const Conversion& c) { return (c.from.family == Family::Yuv) != (c.to.family == Family::Yuv); }

// The full-range request with each of the colour values at the edges of the lanes. Where a fixed-point request gives
// way, it runs the float lane as the float request does, and adds nothing.
void AddColourEdges(std::vector<KernelCase>& cases, const ConversionEntry& entry, const Conversion& c,
                    KernelLevel level) {
  const bool fromYuv = c.from.family == Family::Yuv;
  for (const ColourEdge& edge : ColourEdges()) {
    ConversionRequest request = RequestFor(FormatOf(c.from), FormatOf(c.to), c.lane, /*fullRange=*/true);
    request.sourceDescriptor = fromYuv ? &edge.yuv : &edge.other;
    request.destinationDescriptor = fromYuv ? &edge.other : &edge.yuv;
    OwnedNode node;
    if (SetupConversionStage(node, kSystemAllocator, request) != Status::Ok) {
      throw std::runtime_error("requests take colour values at the edge: " + edge.name);
    }
    if (node.lane == c.lane) cases.push_back(CaseOf(entry, c, level, request, edge.name));
  }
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
      if (TakesColourValues(conversion)) AddColourEdges(cases, entry, conversion, level);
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
