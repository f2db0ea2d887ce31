// Holds a kernel, in all six forms, against its scalar row, on rows that touch unreadable pages.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "stage/conversion_table.h"

namespace krv::test {

// One of the rows that a routine is handed.
struct RowShape {
  ptrdiff_t bytes;
  Format format;        // any format whose samples are like the row's: GRAY for bytes, Y10 for ten bits in a word
  ptrdiff_t reach = 0;  // bytes on either side that the routine may read; a multiple of 32
};

// What a kernel may differ from its row by. The six forms must always agree with one another.
struct Difference {
  double tolerance = 0;    // in codes, or in the value of a float
  bool wildInput = false;  // anything, on bits above the depth and on floats that are huge or not numbers
};

struct KernelCall {
  RowFunction row;
  const void* rowParams;
  const KernelGroup* kernels;
  const void* kernelParams;
  int32_t count;
  std::vector<RowShape> sources;  // the planes, or the rows of a window
  std::vector<RowShape> destinations;
  Difference allowed{};
};

// Tries random, extreme and wild samples. No form may touch a byte outside the rows.
testing::AssertionResult KernelMatchesRow(const KernelCall& call);

// Counts of a single step, of wide steps followed by short ones, and of rows that end on the vector grid.
std::vector<int32_t> KernelCounts(int32_t granularity);

// The levels that hold kernels and that this processor can run.
std::vector<KernelLevel> RunnableLevels();

}  // namespace krv::test
