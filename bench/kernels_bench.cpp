// Times every registered kernel against its scalar row, on one row that stays in the cache.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "base/arithmetic.h"
#include "base/samples.h"
#include "support/guarded_buffer.h"
#include "support/kernel_cases.h"
#include "support/model_formats.h"
#include "support/stages.h"

namespace krv::test {
namespace {

// Registers one benchmark for each distinct kernel in a list of cases, and runs them all at the
// end. A benchmark prepares the call for one row, and CallTimer allocates the rows and fills the
// sources with noise. Each round then times a batch of kernel calls and a batch of scalar calls on
// those same rows, so both meet the same data and much the same load.
constexpr int32_t kRowPixels = 1920;
constexpr int kRounds = 100;
// Several calls share one reading of the clock, which spreads its cost and resolution over them.
constexpr int kCallsPerRound = 8;

// Samples within the format's depth, so that no routine meets denormals or indexes that a picture would not give it.
void FillWithNoise(const GuardedBuffer& row, Format format, std::minstd_rand& random) {
  const ModelFormat& model = ModelOf(format);
  const auto size = static_cast<ptrdiff_t>(row.size());
  // Floats are drawn from 0 to 0.5, a range that suits luma, colour and chroma alike.
  if (model.isFloat) {
    std::uniform_real_distribution sample(0.0F, 0.5F);
    for (ptrdiff_t i = 0; i < size / 4; ++i) StoreSample<float>(row.data(), i, sample(random));
  } else {
    // Formats that hold words get codes of their own depth. For the others the row is filled as
    // 16-bit codes of kMaxDepth, whatever its real layout.
    std::uniform_int_distribution sample(0, MaxCode(HoldsWords(format) ? model.depth : kMaxDepth));
    for (ptrdiff_t i = 0; i < size / 2; ++i) StoreSample<uint16_t>(row.data(), i, sample(random));
  }
}

// Owns the rows of one prepared call and keeps the pointer arrays that a RowFunction takes, in the
// order of the call's shapes.
class CallTimer {
 public:
  explicit CallTimer(const KernelCall& call) : count_(call.count) {
    // One generator serves all sources, so that they receive different noise.
    std::minstd_rand random;
    for (const RowShape& shape : call.sources) {
      src_.push_back(NewRow(shape));
      FillWithNoise(rows_.back(), shape.format, random);
    }
    for (const RowShape& shape : call.destinations) dst_.push_back(NewRow(shape));
  }

  // Returns the mean of one batch. The kernel and the scalar row go through this same path, so the
  // cost of the indirect call is in both.
  double SecondsPerCall(RowFunction routine, const void* params) const {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCallsPerRound; ++i) routine(dst_.data(), src_.data(), count_, params);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kCallsPerRound;
  }

 private:
  // Adds `reach` bytes on both sides and returns the address after the first of them: 1920 bytes
  // with a reach of 16 take 1952, and the row starts at byte 16. FillWithNoise gets the whole
  // buffer, so the margins of a source hold noise too.
  uint8_t* NewRow(const RowShape& shape) {
    constexpr size_t kCacheLine = 64;
    return rows_.emplace_back(shape.bytes + 2 * shape.reach, Edge::End, kCacheLine).data() + shape.reach;
  }

  int32_t count_;
  std::vector<GuardedBuffer> rows_;
  std::vector<const uint8_t*> src_;
  std::vector<uint8_t*> dst_;
};

// The reported time is the kernel's mean. The counters come from the best round of each, which other load spares.
void TimeKernel(benchmark::State& state, const KernelCase& kernelCase) {
  constexpr double kNanoseconds = 1e9;
  OwnedNode node;
  // The row is shortened to a multiple of the kernel's granularity, so that its count is one that
  // the kernel takes whole.
  const KernelCall call = kernelCase.Prepare(node, RoundDown(kRowPixels, kernelCase.Kernel().granularity));
  const CallTimer timer(call);
  // Starting from infinity, the first round sets both minimums.
  double kernel = std::numeric_limits<double>::infinity(), row = kernel;
  for ([[maybe_unused]] auto round : state) {
    const double seconds = timer.SecondsPerCall(call.kernels->Form(AccessVariant::AlignedToAligned), call.kernelParams);
    state.SetIterationTime(seconds);
    kernel = std::min(kernel, seconds);
    // The scalar time goes into the counters only, not into the time reported for the iteration.
    row = std::min(row, timer.SecondsPerCall(call.row, call.rowParams));
  }
  state.counters["kernel_ns"] = kNanoseconds * kernel;
  state.counters["row_ns"] = kNanoseconds * row;
  // Above 1 the kernel is faster: 600 ns for the row and 150 ns for the kernel give 4.
  state.counters["speed_up"] = row / kernel;
}

// The first case of a kernel stands for all of them.
void RegisterKernels(const std::vector<KernelCase>& cases) {
  std::set<const ConversionSlot*> registered;
  for (const KernelCase& kernelCase : cases) {
    // Kernels are told apart by the address of their slot, so another case with the same slot is
    // passed over.
    if (!registered.insert(&kernelCase.Kernel()).second) continue;
    benchmark::RegisterBenchmark(kernelCase.Name().c_str(), TimeKernel, kernelCase)
        ->Iterations(kRounds)
        ->UseManualTime();
  }
}

}  // namespace
}  // namespace krv::test

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // No argument of its own is taken here, so whatever Initialize leaves over ends the run.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return EXIT_FAILURE;
  krv::test::RegisterKernels(krv::test::FormatPairCases());
  krv::test::RegisterKernels(krv::test::OperationCases());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
