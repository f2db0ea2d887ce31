// Every kernel of every operation in the OpBank, against its row. A registered kernel that no case covers fails, and so
// does one at a level that no walk runs.
#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <vector>

#include "support/kernel_check.h"
#include "support/stages.h"

namespace krv::test {
namespace {

// A kernel that takes whole rows has its edges to get right, at every width up to a few steps, and the seams
// between the chunks of 1024 samples in which the chroma filters work.
std::vector<int32_t> CountsFor(int32_t granularity) {
  if (granularity > 1) return KernelCounts(granularity);
  std::vector<int32_t> counts(36);
  std::iota(counts.begin(), counts.end(), 1);
  counts.insert(counts.end(), {67, 192, 1024, 1025, 1028, 2111});
  return counts;
}

TEST(OpBank, EveryKernelMatchesItsRowInEveryForm) {
  for (const KernelCase& c : OperationCases()) EXPECT_TRUE(KernelMatchesRow(c, CountsFor(c.Kernel().granularity)));
}

TEST(OpBank, EveryKernelHasACase) {
  std::set<const ConversionSlot*> covered;
  for (const KernelCase& c : OperationCases()) covered.insert(&c.Kernel());
  for (int32_t id = 0; id < int32_t{ConversionTable::kOpBankSize}; ++id) {
    const ConversionEntry* entry = RegisteredTable().Find(OpId{id});
    if (entry == nullptr) continue;
    EXPECT_TRUE(HoldsKernelsOnlyAtTheTestedLevels(*entry)) << "of operation " << id;
    for (const KernelLevel level : RunnableLevels()) {
      for (const Lane lane : {Lane::Fixed, Lane::Float, Lane::Direct}) {
        const ConversionSlot& slot = entry->Slot(level, lane);
        EXPECT_TRUE(slot.IsEmpty() || covered.contains(&slot)) << "no case covers a kernel of operation " << id;
      }
    }
  }
}

}  // namespace
}  // namespace krv::test
