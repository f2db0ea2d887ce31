/*
 * Turns a conversion request into the records for both directions between RGB and X'Y'Z'. Each
 * builder first settles the white luminance and gives up before touching a table if it is
 * unusable. It then points the record at the request's tables and has UpdateTable fill them for
 * the wanted curve, depth and luminance. The records hold pointers and not copies, so the tables
 * must outlive them, and a later request that updates the same tables changes what an earlier
 * record reads.
 */
#include "convert/rgbxyz/transfer_params.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/arithmetic.h"
#include "colour/fixed_point.h"
#include "convert/rgbxyz/transfer_tables.h"

namespace krv {
namespace {

// The rows add up to about 0.950, 1 and 1.089, the X, Y and Z of white. The last sum is why linear
// values can pass kLinearWhite in this direction.
constexpr Matrix kRgbToXyz{
    {{0.4124564F, 0.3575761F, 0.1804375F}, {0.2126729F, 0.7151522F, 0.072175F}, {0.0193339F, 0.119192F, 0.9503041F}}};
constexpr Matrix kXyzToRgb{{{3.2404542F, -1.5371385F, -0.4985314F},
                            {-0.969266F, 1.8760108F, 0.041556F},
                            {0.0556434F, -0.2040259F, 1.0572252F}}};

constexpr float kCinemaWhiteLuminance = 48.0F;

std::optional<float> WhiteLuminanceOf(const ConversionRequest& request) {
  if (request.whiteLuminanceMode == 0) return kCinemaWhiteLuminance;
  // No light at all would make every frame black: a zeroed default is refused, and not taken as a dark white.
  if (!std::isfinite(request.whiteLuminance) || !(request.whiteLuminance > 0)) return std::nullopt;
  return request.whiteLuminance;
}

RgbCurve CurveOf(const ConversionRequest& request) {
  return request.xyzRgbCurve == 0 ? RgbCurve::Srgb : RgbCurve::Power22;
}

// Returns the fraction bits that the shifted rows share. The matrix has no negative entry.
int32_t FillFixedMatrix(FixedTransfer& transfer, const Matrix& matrix) {
  std::array<int32_t, kColourComponents> rowBits;
  for (int r = 0; r < kColourComponents; ++r) {
    // The sum of a row is its largest result for light up to white, so the sum and not the largest
    // entry decides the bits: a row adding up to 0.95 has room for 15, one adding up to 1.09 for
    // 14.
    rowBits[r] = FixedPointShift(INT16_MAX, INT16_MIN, matrix[r][0] + matrix[r][1] + matrix[r][2]);
    for (int c = 0; c < kColourComponents; ++c) {
      // Adding a half rounds to nearest only because no entry is negative: 0.4124564 with 15 bits
      // is 13515.37 and is stored as 13515.
      transfer.magnitudes[r][c] = static_cast<uint16_t>(std::ldexp(matrix[r][c], rowBits[r]) + 0.5F);
    }
  }
  const int32_t commonBits = std::ranges::max(rowBits);
  // Row bits of 15, 14 and 14 give shifts of 0, 1 and 1, so all rows index the EncodeLut at one
  // scale.
  for (int r = 0; r < kColourComponents; ++r) transfer.rowShifts[r] = commonBits - rowBits[r];
  return commonBits;
}

RgbEncodeRecipe RgbEncodeRecipeOf(const ConversionRequest& request) {
  const float top = MaxCode(request.depth);
  const float black = request.black[0];
  const float white = request.white[0];
  const bool givesUnits =
      request.destinationFormatId == Format::B32F || (request.useFloat && request.destinationFamily == Family::Yuv);
  // Black and white are divided by the top code because these destinations take values in units,
  // not codes.
  if (givesUnits) return {.curve = CurveOf(request), .lower = black / top, .upper = white / top, .scale = 1};
  return {.curve = CurveOf(request), .lower = black, .upper = white, .scale = top};
}

}  // namespace

Status BuildRgbXyzParams(RgbXyzParams& params, const ConversionRequest& request) {
  const std::optional<float> luminance = WhiteLuminanceOf(request);
  if (!luminance) return Status::InvalidArgument;

  TransferTables& tables = *request.transferTables;
  params.floatLane = {tables.rgbDecodeLut, kRgbToXyz, tables.xyzEncodeLut};
  params.fixedLane.decodeLut = tables.rgbDecodeLut16;
  params.fixedLane.encodeLut = tables.xyzEncodeLut16;
  const int32_t fixedBits = FillFixedMatrix(params.fixedLane, kRgbToXyz);

  // The float lane keeps 16 bits of an R'G'B' that does not arrive as codes.
  const bool unquantised = request.sourceFamily == Family::Yuv || request.sourceFormatId == Format::B32F;
  const int32_t codeBits = request.useFloat && unquantised ? kMaxDepth : request.depth;
  const int32_t linearBits = request.useFloat ? kMaxDepth : fixedBits;
  UpdateTable(tables, RgbDecodeRecipe{1 << codeBits, CurveOf(request)});
  UpdateTable(tables, XyzEncodeRecipe{1 << linearBits, request.depth, *luminance});
  return Status::Ok;
}

Status BuildXyzRgbParams(XyzRgbParams& params, const ConversionRequest& request) {
  const std::optional<float> luminance = WhiteLuminanceOf(request);
  if (!luminance) return Status::InvalidArgument;

  TransferTables& tables = *request.transferTables;
  params.transfer = {tables.xyzDecodeLut, kXyzToRgb, tables.rgbEncodeLut};
  params.outputMaximum = request.white[0];
  UpdateTable(tables, XyzDecodeRecipe{1 << request.depth, *luminance});
  UpdateTable(tables, RgbEncodeRecipeOf(request));
  return Status::Ok;
}

}  // namespace krv
