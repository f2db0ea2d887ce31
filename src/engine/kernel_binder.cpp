/*
 * Decides which routines process a row and how the row is divided between them. The best
 * instruction set that has a kernel for the conversion, and that the options do not forbid, takes
 * the main pass up to a multiple of its granularity, and the scalar row finishes the rest.
 * Alignment of the linked buffers then selects the load and store form. BestKernelLevel and
 * BindStageKernels share one lookup, so they agree as long as the lane and options are the same.
 */
#include "engine/kernel_binder.h"

#include <algorithm>
#include <span>

#include "base/arithmetic.h"
#include "engine/request.h"

namespace krv {
namespace {

// One instruction set: the option that switches it off, and the vector size that doubles as the
// alignment unit for its buffers.
struct LevelRule {
  KernelLevel level;
  KRVOptionFlags forbiddenBy;
  int32_t vectorBytes;
};

// Best first. A reused pipeline only keeps its 16-byte alignment, so AVX2 kernels must not rely on theirs.
constexpr LevelRule kLevelRules[] = {
    {KernelLevel::Avx2, KRV_noAvx2Kernels, 32},
    {KernelLevel::Sse41, KRV_noSse41Kernels, 16},
    {KernelLevel::Sse2, KRV_noSse2Kernels, 16},
};

// Conversions without separate lanes keep their routines in the Direct slot, so that slot stands
// in when the lane's own is empty. The result can still be empty, which BestRule checks for.
const ConversionSlot& SlotFor(const ConversionEntry& entry, KernelLevel level, Lane lane) {
  const ConversionSlot& slot = entry.Slot(level, lane);
  return slot.IsEmpty() ? entry.Slot(level, Lane::Direct) : slot;
}

const LevelRule* BestRule(const ConversionEntry& entry, Lane lane, const TransformOptions& options) {
  for (const LevelRule& rule : kLevelRules) {
    if (!SlotFor(entry, rule.level, lane).IsEmpty() && !HasFlag(options, rule.forbiddenBy)) return &rule;
  }
  return nullptr;
}

// Rings pass whatever the unit is. For a frame view the stride must be a multiple too, or only
// some of its rows would start on a boundary.
bool AllAligned(std::span<BufferRecord* const> buffers, int32_t unit) {
  return std::all_of(buffers.begin(), buffers.end(), [&](const BufferRecord* buffer) {
    const RowRing& ring = buffer->ring;
    return ring.internal || (reinterpret_cast<uintptr_t>(ring.rows) % unit == 0 && ring.stride % unit == 0);
  });
}

// Rings are read again at once, so their rows should stay in the cache. The destination's would only crowd it.
AccessVariant ChooseVariant(const StageNode& node, int32_t unit) {
  const auto inputs = std::span(node.inputs).first(node.inputCount);
  const auto outputs = std::span(node.outputs).first(node.outputCount);
  StoreForm stores = AllAligned(outputs, unit) ? StoreForm::Streaming : StoreForm::Unaligned;
  // Streaming is kept for aligned frame views. Stores become Aligned only if all outputs are
  // rings; a mix of rings and aligned views stays with Streaming.
  if (std::all_of(outputs.begin(), outputs.end(), [](const BufferRecord* b) { return b->ring.internal; })) {
    stores = StoreForm::Aligned;
  }
  return VariantOf(AllAligned(inputs, unit), stores);
}

// For a width of 100 and a granularity of 16 the main pass takes 96 samples and the tail 4. If the
// reference plane is halved horizontally, the tail starts at picture column 192, from which each
// plane's own offset is worked out. A row narrower than the granularity goes to the tail whole.
void SplitRow(StageNode& node, const KernelBinding& binding, int32_t granularity) {
  node.mainPass.count = RoundDown(binding.width, granularity);
  node.tailPass.count = binding.width - node.mainPass.count;

  const auto& [step, input, output] = binding.images;
  const int64_t column = int64_t{node.mainPass.count} * input.subsampling[binding.images.Plane()].horizontal;
  for (int i = 0; i < node.inputCount; ++i) node.tailSrcOffset[i] = ColumnOffset(input, step.inputPlanes[i], column);
  for (int i = 0; i < node.outputCount; ++i) node.tailDstOffset[i] = ColumnOffset(output, step.outputPlanes[i], column);
}

void BindRowAlone(StageNode& node, int32_t width, ReleaseFunction release) {
  // This must come before the assignment below, which overwrites the only pointer to the SIMD
  // block. A shared block is kept, because the tail pass still uses it.
  if (node.mainPass.params != node.tailPass.params) AlignedFree(release, node.mainPass.params);
  node.mainPass = node.tailPass;
  node.mainPass.count = width;
}

}  // namespace

// A picture width of 1920 with a reference plane halved horizontally gives a count of 960. The
// binding refers to the entry, the options and the images' formats without copying them, so they
// must outlive it.
KernelBinding FillKernelBinding(const ConversionEntry& entry, const StepImages& images,
                                const TransformOptions& options) {
  const int plane = images.Plane();
  const int32_t pictureWidth = images.output.planeWidth[plane];
  const int32_t width = IsPlainCopy(entry) ? RowGroups(images.input, plane, pictureWidth)
                                           : pictureWidth / images.input.subsampling[plane].horizontal;
  return {entry, images, options, width};
}

KernelLevel BestKernelLevel(const ConversionEntry& entry, Lane lane, const TransformOptions& options) {
  const LevelRule* rule = BestRule(entry, lane, options);
  return rule == nullptr ? KernelLevel::Scalar : rule->level;
}

void BindStageKernels(StageNode& node, const KernelBinding& binding, ReleaseFunction release) {
  // The scalar routine is looked up in the node's final lane, so that it matches the block built
  // for the tail pass.
  node.tailPass.routine = SlotFor(binding.entry, KernelLevel::Scalar, node.lane).row;
  const LevelRule* rule = BestRule(binding.entry, node.lane, binding.options);
  if (rule == nullptr) {
    BindRowAlone(node, binding.width, release);
    return;
  }
  const ConversionSlot& slot = SlotFor(binding.entry, rule->level, node.lane);
  node.mainPass.routine = slot.kernels->Form(ChooseVariant(node, rule->vectorBytes));
  SplitRow(node, binding, slot.granularity);
}

}  // namespace krv
