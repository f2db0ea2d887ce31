// Every kernel of every format pair in the table, against its row.
#include <gtest/gtest.h>

#include <vector>

#include "support/kernel_check.h"
#include "support/stages.h"

namespace krv::test {
namespace {

TEST(KernelTable, EveryKernelMatchesItsRowInEveryForm) {
  const std::vector<KernelCase> cases = FormatPairCases();
  // An empty list would let the loop below pass without running a kernel.
  ASSERT_FALSE(cases.empty());
  for (const KernelCase& c : cases) {
    if (!c.comparable) continue;
    EXPECT_TRUE(KernelMatchesRow(c, KernelCounts(c.Kernel().granularity)));
  }
}

TEST(KernelTable, HoldsKernelsOnlyAtTheTestedLevels) {
  // One number runs over all pairs: the quotient is the source and the remainder the destination,
  // so kFormatIdCount + 2 means from format 1 to format 2. Pairs without an entry are passed over.
  for (uint32_t pair = 0; pair < kFormatIdCount * kFormatIdCount; ++pair) {
    const auto source = static_cast<Format>(pair / kFormatIdCount);
    const auto destination = static_cast<Format>(pair % kFormatIdCount);
    const ConversionEntry* entry = RegisteredTable().Find(source, destination);
    if (entry == nullptr) continue;
    EXPECT_TRUE(HoldsKernelsOnlyAtTheTestedLevels(*entry)) << "from format " << source << " to " << destination;
  }
}

}  // namespace
}  // namespace krv::test
