// The set-ups of chroma resampling.
#include "ops/chroma_resample.h"

#include <algorithm>

#include "ops/operations.h"
#include "ops/vertical_filter.h"

namespace krv {
namespace {

constexpr int32_t kUnitRatioTaps = 3;

// The sitings that put every coarse sample in the middle of the fine ones that it covers.
void ChromaSitingOffsets(RatioFilter& filter) {
  const float spacing = 1.0F / static_cast<float>(filter.ratio);
  filter.sourceSiting = filter.perPhase ? 0.5F - 0.5F * spacing : 0.5F;
  filter.destinationSiting = filter.perPhase ? 0 : spacing;
}

FieldUse FieldsOf(const ResampleStageRequest& request) {
  if (request.mode == kVerticalModeEvenField) return FieldUse::EvenField;
  if (request.mode == kVerticalModeOddField) return FieldUse::OddField;
  return request.separateFields ? FieldUse::BothFields : FieldUse::Progressive;
}

bool UsesOneField(const ResampleStageRequest& request) {
  return request.mode == kVerticalModeEvenField || request.mode == kVerticalModeOddField;
}

// A single field is a plane of half the rows, which lie half a row of it from the other field's.
RatioFilter FilterFor(const ResampleStageRequest& request) {
  const int32_t inputFactor = UsesOneField(request) ? 2 * request.inputFactor : request.inputFactor;
  const auto [finer, coarser] = std::minmax(inputFactor, request.outputFactor);
  RatioFilter filter{.ratio = coarser / finer,
                     .count = finer == coarser ? kUnitRatioTaps : kChromaTaps,
                     .perPhase = inputFactor == coarser,
                     .window = request.mode == kVerticalModeBlur ? WindowGaussWide : request.window,
                     .wide = IsDeep(request.depth),
                     .sourceSiting = request.sourceSiting,
                     .destinationSiting = request.destinationSiting};
  if (!request.customSiting) ChromaSitingOffsets(filter);
  if (UsesOneField(request)) filter.sourceSiting += request.mode == kVerticalModeEvenField ? 0.5F : 1.0F;
  return filter;
}

Resampling WayOf(const RatioFilter& filter) { return filter.perPhase ? Resampling::Up : Resampling::Down; }

// The offset of the window's first row from its anchor.
int32_t BuildTapPhasePattern(const RatioFilter& filter, bool singleField) {
  if (singleField || filter.count == kUnitRatioTaps) return -1;
  return WindowStart(WayOf(filter), filter.ratio);
}

}  // namespace

// A single field's ratio can reach 8, which has no id of its own: its four taps run as those of ratio 2 do.
OpId ChromaOp(Direction direction, const ResampleStageRequest& request) {
  const RatioFilter filter = FilterFor(request);
  const int32_t ratio = UsesOneField(request) ? std::min(filter.ratio, 2) : filter.ratio;
  return ResampleOp(direction, WayOf(filter), ratio, request.depth, TapCode::Filter);
}

Status SetupVerticalChromaStage(StageNode& node, const Allocator& allocator, const ResampleStageRequest& request) {
  const RatioFilter filter = FilterFor(request);

  // In upsampling, the window moves on halfway through the outputs of an input row.
  const int32_t phases = filter.perPhase ? filter.ratio : 1;
  std::array<int32_t, kMaxRatioPhases> anchors;
  for (int32_t p = 0; p < phases; ++p) anchors[p] = (p + phases / 2) / phases;

  const RatioFilterBank bank = BuildRatioFilterBank(filter);
  return SetupVerticalFilter(node, allocator,
                             {.window = filter.count,
                              .firstOffset = BuildTapPhasePattern(filter, UsesOneField(request)),
                              .rowsPerCycle = filter.perPhase ? 1 : filter.ratio,
                              .anchors = std::span(anchors).first(phases),
                              .taps = bank.taps.data(),
                              .output = {bank.shift, request.minimum, request.maximum}},
                             FieldsOf(request));
}

Status SetupHorizontalChromaStage(StageNode& node, const Allocator& allocator, const ResampleStageRequest& request) {
  auto* params = AttachSharedParams<ResampleHorizontalRowParams>(node, allocator);
  if (params == nullptr) return Status::OutOfMemory;
  const RatioFilterBank bank = BuildRatioFilterBank(FilterFor(request));
  std::copy_n(bank.taps.begin(), params->taps.size(), params->taps.begin());
  params->output = {bank.shift, request.minimum, request.maximum};
  return InitStageNode(node, allocator);
}

}  // namespace krv
