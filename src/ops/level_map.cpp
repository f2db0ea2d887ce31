#include "ops/level_map.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "base/arithmetic.h"
#include "base/samples.h"
#include "colour/fixed_point.h"
#include "format/layouts.h"
#include "ops/op_id.h"
#include "ops/operations.h"

namespace krv {
namespace {

struct RangeRounding {
  uint16_t mul;
  uint16_t shift;
  uint16_t rounding;
};

// For the common maps, the rounding with which a picture loses least on its way there and back.
constexpr RangeRounding RangeRoundingTable[] = {
    {220, 8, 108},      {225, 8, 62},       {149, 7, 60},       {131, 7, 63},       {146, 7, 58},
    {250, 8, 126},      {220, 7, 0},        {225, 7, 62},       {149, 6, 31},       {255, 7, 63},
    {131, 6, 29},       {146, 6, 30},       {250, 7, 60},       {128, 5, 0},        {146, 5, 26},
    {149, 5, 0},        {128, 4, 0},        {219, 5, 15},       {224, 5, 0},        {149, 4, 7},
    {255, 5, 15},       {130, 4, 6},        {146, 4, 0},        {249, 5, 15},       {128, 3, 0},
    {219, 4, 7},        {224, 4, 0},        {149, 3, 3},        {255, 4, 7},        {130, 3, 2},
    {146, 3, 0},        {249, 4, 7},        {32768, 16, 0},     {28160, 16, 22528}, {28800, 16, 14720},
    {38217, 16, 31931}, {32843, 16, 23243}, {33589, 16, 15527}, {37366, 16, 13852}, {32111, 16, 11826},
    {32841, 16, 23497}, {56192, 16, 28032}, {57472, 16, 28544}, {38217, 15, 16300}, {33514, 15, 16300},
    {37366, 15, 16354}, {64076, 16, 32136}, {224, 11, 992},     {232, 11, 1016},    {149, 10, 501},
    {130, 10, 510},     {135, 10, 454},     {146, 10, 470},     {255, 11, 837},     {132, 10, 488},
    {14400, 16, 8000},  {14080, 16, 23296}, {16384, 16, 16384}, {224, 8, 192},      {219, 8, 183}};

uint16_t RoundingOf(uint16_t mul, uint16_t shift) {
  for (const RangeRounding& row : RangeRoundingTable) {
    if (row.mul == mul && row.shift == shift) return row.rounding;
  }
  return RoundingFor(shift);
}

// Maps between 8-bit ranges and between full ranges spread the codes of one range over those of the other. A map with
// a limited side and a deep side instead keeps the nominal levels: black goes to black, white to white and neutral
// chroma to neutral chroma, and two limited ranges take the exact power-of-two scale.
bool KeepsNominalLevels(const RangeScaleRequest& request) {
  const bool limited = request.inputBlack > 0 || request.outputBlack > 0;
  return limited && (IsDeep(request.inputDepth) || IsDeep(request.outputDepth));
}

// From black to white; full-range chroma spans 2^bits, neutral +- 2^(bits - 1), so that neutral keeps its place.
int32_t NominalSpan(int32_t black, int32_t white, bool chroma) {
  const bool fullRangeChroma = chroma && black == 0;
  return white - black + (fullRangeChroma ? 1 : 0);
}

float Ratio(const RangeScaleRequest& r) {
  if (KeepsNominalLevels(r)) {
    return static_cast<float>(NominalSpan(r.outputBlack, r.outputWhite, r.chroma)) /
           static_cast<float>(NominalSpan(r.inputBlack, r.inputWhite, r.chroma));
  }
  const int32_t inputCodes = r.inputWhite + 1 - r.inputBlack;
  const int32_t outputCodes = r.outputWhite + 1 - r.outputBlack;
  return static_cast<float>(outputCodes) / static_cast<float>(inputCodes);
}

// A byte's multiplier keeps the product within a word, unless the output itself needs the whole word. Nominal levels
// need every bit of a word to land exactly, and products of bytes with a word still fit 32 bits.
int32_t LargestMultiplier(const RangeScaleRequest& request) {
  if (IsDeep(request.inputDepth) || KeepsNominalLevels(request)) return UINT16_MAX;
  return request.outputDepth == kMaxDepth ? INT16_MAX : UINT8_MAX;
}

LevelMapRowParams RowParamsFor(const RangeScaleRequest& request) {
  const float ratio = Ratio(request);

  LevelMapRowParams params{};
  params.lo = request.inputBlack;
  params.offset = request.outputBlack;
  params.max = request.outputWhite;
  params.shift = std::clamp(FixedPointShift(LargestMultiplier(request), 0, ratio), 0, kLargestLevelMapShift);
  params.mul = static_cast<uint16_t>(std::ldexp(ratio, params.shift) + 0.5);
  params.rounding = RoundingOf(params.mul, params.shift);
  return params;
}

template <class From, class To>
struct LevelMapRow {
  static void Run(Planes dst, ConstPlanes src, int32_t count, const void* params) {
    const auto [lo, offset, max, mul, rounding, shift] = *static_cast<const LevelMapRowParams*>(params);
    const uint8_t* from = src[0];
    uint8_t* to = dst[0];
    for (ptrdiff_t x = 0; x < count; ++x) {
      const uint32_t aboveBlack = std::max(LoadSample<From>(from, x) - lo, 0);
      StoreSample<To>(to, x, std::min<uint32_t>(((aboveBlack * mul + rounding) >> shift) + offset, max));
    }
  }
};

using LevelMap8To8Row = LevelMapRow<uint8_t, uint8_t>;
using LevelMap8To16Row = LevelMapRow<uint8_t, uint16_t>;
using LevelMap16To8Row = LevelMapRow<uint16_t, uint8_t>;
using LevelMap16To16Row = LevelMapRow<uint16_t, uint16_t>;

// Only the kernels of these two have narrow products.
using LevelMap8To16Mul16Row = LevelMap8To16Row;
using LevelMap16To16Mul16Row = LevelMap16To16Row;

template <class NarrowRow, class ExactRow>
void AddLevelMapRows(ConversionTable& table, int32_t inputDepth, int32_t outputDepth) {
  SetRow(table.Op(LevelMapOp(inputDepth, outputDepth, LevelMapProducts::Narrow)), Lane::Direct, NarrowRow::Run);
  SetRow(table.Op(LevelMapOp(inputDepth, outputDepth, LevelMapProducts::Exact)), Lane::Direct, ExactRow::Run);
}

}  // namespace

Status SetupRangeScaleStage(StageNode& node, const Allocator& allocator, const RangeScaleRequest& request,
                            bool useAvx2) {
  KRV_TRY(InitStageNode(node, allocator));
  auto* params = AttachParams<LevelMapRowParams>(node.tailPass, allocator);
  if (params == nullptr) return Status::OutOfMemory;
  *params = RowParamsFor(request);
  return useAvx2 ? AttachSimdParams(node, allocator, *params, FillLevelMapParamsAvx2)
                 : AttachSimdParams(node, allocator, *params, FillLevelMapParams);
}

void RegisterLevelMapRows(ConversionTable& table) {
  AddLevelMapRows<LevelMap8To8Row, LevelMap8To8Row>(table, 8, 8);
  AddLevelMapRows<LevelMap8To16Mul16Row, LevelMap8To16Row>(table, 8, 16);
  AddLevelMapRows<LevelMap16To8Row, LevelMap16To8Row>(table, 16, 8);
  AddLevelMapRows<LevelMap16To16Mul16Row, LevelMap16To16Row>(table, 16, 16);
}

}  // namespace krv
