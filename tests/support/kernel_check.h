// Holds a kernel, in all six forms, against its scalar row, on rows that touch unreadable pages.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/kernel_cases.h"

namespace krv::test {

// Tries random, extreme and wild samples. No form may touch a byte outside the rows.
testing::AssertionResult KernelMatchesRow(const KernelCall& call);

// The same for a case, at each of these counts.
testing::AssertionResult KernelMatchesRow(const KernelCase& kernelCase, const std::vector<int32_t>& counts);

// Whether the entry holds kernels only at the tested levels. A kernel at any other level would never be run, on any
// processor.
testing::AssertionResult HoldsKernelsOnlyAtTheTestedLevels(const ConversionEntry& entry);

// Counts of a single step, of wide steps followed by short ones, and of rows that end on the vector grid.
std::vector<int32_t> KernelCounts(int32_t granularity);

}  // namespace krv::test
