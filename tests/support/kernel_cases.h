// The ways to call every registered kernel and its scalar row. The tests compare the two, the benchmark times them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/status.h"
#include "stage/conversion_table.h"
#include "stage/stage_node.h"
#include "support/colours.h"

namespace krv::test {

// One of the rows that a routine is handed.
struct RowShape {
  ptrdiff_t bytes;
  Format format;        // any format whose samples are like the row's: GRAY for bytes, Y10 for ten bits in a word
  ptrdiff_t reach = 0;  // bytes on either side that the routine may read; a multiple of 32
};

// Whether each sample has the low bits of a word to itself. In the other formats every bit pattern is valid.
bool HoldsWords(Format format);

// What each colour component of one pixel may differ by, given the row's block, the pixel's source colour and the
// row's result.
using PixelBound = std::function<Triple(const void* rowParams, const Triple& source, const Triple& result)>;

// The unrounded values of a kernel lie within a float's rounding of its row's: a few units in the last place of the
// largest value that goes into them.
inline constexpr double kFloatRounding = 2 * std::numeric_limits<float>::epsilon();

// How far the code that a kernel rounds from a value may lie from the code that its row rounds, half up, from `value`,
// when the kernel's value lies within `reach` of the row's. Both clamp to [lower, upper].
float CodesApart(double value, double reach, int32_t lower, int32_t upper);

// What a kernel may differ from its row by. The six forms must always agree with one another, and the bits between
// the samples always with the row.
struct Difference {
  PixelBound bound{};      // on the colour components of a 4:4:4 pixel, and on nothing else; without it, nothing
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

// The rows that go with a count.
struct Operands {
  std::vector<RowShape> sources;
  std::vector<RowShape> destinations;
};

// One kernel with one set of parameters.
struct KernelCase {
  std::string subject;    // the pair of formats, or the operation
  std::string variant{};  // what tells the case from the kernel's others
  const ConversionEntry* entry = nullptr;
  KernelLevel level = KernelLevel::Sse2;
  Lane lane = Lane::Direct;
  std::function<Status(StageNode&, int32_t count)> setUp;
  std::function<Operands(int32_t count)> operands{};
  int32_t block = 0;  // of those that the set-up attaches
  Difference allowed{};
  bool comparable = true;  // if not, the kernel's block is made up and only good for timing

  const ConversionSlot& Kernel() const { return entry->Slot(level, lane); }
  std::string Name() const;

  // The call borrows its blocks from the node, and is good until the next case is prepared. Throws if the set-up fails.
  KernelCall Prepare(StageNode& node, int32_t count) const;
};

// Every kernel of every format pair. A kernel joins by being registered.
std::vector<KernelCase> FormatPairCases();

// Every kernel of the OpBank. The first case of each is an everyday one.
std::vector<KernelCase> OperationCases();

// The levels whose kernels the tests run, on a processor that has them.
inline constexpr std::array kTestedLevels{KernelLevel::Sse2, KernelLevel::Avx2};

// The tested levels that this processor can run.
std::vector<KernelLevel> RunnableLevels();

}  // namespace krv::test
