// Every kernel of every format pair in the table, against its row.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/kernel_check.h"
#include "support/stages.h"

namespace krv::test {
namespace {

TEST(KernelTable, EveryKernelMatchesItsRowInEveryForm) {
  const std::vector<KernelCase> cases = FormatPairCases();
  ASSERT_FALSE(cases.empty());
  for (const KernelCase& c : cases) {
    if (!c.comparable) continue;
    EXPECT_TRUE(KernelMatchesRow(c, KernelCounts(c.Kernel().granularity)));
  }
}

// A kernel at any other level would never be run, on any processor.
TEST(KernelTable, HoldsKernelsOnlyAtTheTestedLevels) {
  for (uint32_t pair = 0; pair < kFormatIdCount * kFormatIdCount; ++pair) {
    const auto source = static_cast<Format>(pair / kFormatIdCount);
    const auto destination = static_cast<Format>(pair % kFormatIdCount);
    const ConversionEntry* entry = RegisteredTable().Find(source, destination);
    if (entry == nullptr) continue;
    for (int level = 0; level < kKernelLevelCount; ++level) {
      if (std::ranges::find(kTestedLevels, static_cast<KernelLevel>(level)) != kTestedLevels.end()) continue;
      for (const Lane lane : {Lane::Fixed, Lane::Float, Lane::Direct}) {
        EXPECT_EQ(entry->Slot(static_cast<KernelLevel>(level), lane).kernels, nullptr)
            << "a kernel from format " << source << " to " << destination << " at level " << level;
      }
    }
  }
}

}  // namespace
}  // namespace krv::test
