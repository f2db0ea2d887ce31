/*
 * Turns a kernel case into a call that can be run, and lists the levels that this processor
 * supports. Prepare lets the case's set-up fill the node first, and then points the call at blocks
 * inside it.
 */
#include "support/kernel_cases.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "base/arithmetic.h"
#include "base/cpu_info.h"
#include "format/format_description.h"

namespace krv::test {
namespace {

// Blocks lie end to end, so block 2 starts at twice paramsSize.
const void* BlockOf(const StagePass& pass, int32_t block) {
  return static_cast<const uint8_t*>(pass.params) + block * pass.paramsSize;
}

}  // namespace

bool HoldsWords(Format format) {
  const FormatDescription& description = DescriptionOf(format);
  const bool ownWords = description.planeCount > 1 || description.groupBytes[0].bytes == 2 || format == Format::XYZ12;
  return IsDeep(description.bits[0]) && ownWords;
}

float CodesApart(double value, double reach, int32_t lower, int32_t upper) {
  // Rounds halves up. With value 2.4 and reach 0.2, the codes of 2.6, 2.4 and 2.2 are 3, 2 and 2,
  // so the result is 1.
  const auto code = [&](double x) { return Clamp<double>(std::floor(x + 0.5), lower, upper); };
  return static_cast<float>(
      std::max(std::abs(code(value + reach) - code(value)), std::abs(code(value - reach) - code(value))));
}

std::string KernelCase::Name() const {
  static constexpr std::array<const char*, kLaneCount> kLanes{"/fixed", "/float", ""};
  return subject + kLanes[static_cast<int>(lane)] + (level == KernelLevel::Avx2 ? "/avx2" : "/sse2");
}

KernelCall KernelCase::Prepare(StageNode& node, int32_t count) const {
  // Only Float is told apart from the rest: a node on either of the other lanes passes for a Fixed
  // or Direct case.
  if (setUp(node, count) != Status::Ok || (node.lane == Lane::Float) != (lane == Lane::Float)) {
    throw std::runtime_error("cannot set up " + Name() + ", " + variant);
  }
  const Operands rows = operands(count);
  return {.row = entry->Slot(KernelLevel::Scalar, lane).row,
          .rowParams = BlockOf(node.tailPass, block),
          .kernels = Kernel().kernels,
          .kernelParams = BlockOf(node.mainPass, block),
          .count = count,
          .sources = rows.sources,
          .destinations = rows.destinations,
          .allowed = allowed};
}

std::vector<KernelLevel> RunnableLevels() {
  static const bool hasAvx2 = (DetectCpu(kCpuAllFeatures).features & kCpuAvx2) != 0;
  std::vector<KernelLevel> levels;
  for (const KernelLevel level : kTestedLevels) {
    if (level != KernelLevel::Avx2 || hasAvx2) levels.push_back(level);
  }
  return levels;
}

}  // namespace krv::test
