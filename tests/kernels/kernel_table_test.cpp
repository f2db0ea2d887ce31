// Every kernel of every format pair in the table, against its row.
#include <gtest/gtest.h>

#include <vector>

#include "support/kernel_check.h"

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

}  // namespace
}  // namespace krv::test
