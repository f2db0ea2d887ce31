// Known answers of chroma resampling and of the scaler.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "base/samples.h"
#include "ops/op_id.h"
#include "ops/operations.h"
#include "ops/vertical_filter.h"
#include "support/guarded_buffer.h"
#include "support/stages.h"

namespace krv::test {
namespace {

using Samples = std::vector<int32_t>;
using testing::Each;
using testing::ElementsAre;

constexpr int32_t kManyRows = 1000;

// Runs the operation's row, or its kernel, on a row or a window of rows.
Samples Apply(const StageNode& node, OpId op, int32_t depth, const std::vector<Samples>& input, int32_t count,
              int32_t outputs, KernelLevel level = KernelLevel::Scalar) {
  std::vector<GuardedBuffer> buffers;
  const auto newRow = [&](size_t size) { return buffers.emplace_back(size * (IsDeep(depth) ? 2 : 1)).data(); };
  std::vector<const uint8_t*> src;
  for (const Samples& samples : input) {
    uint8_t* row = newRow(samples.size());
    for (ptrdiff_t x = 0; x < std::ssize(samples); ++x) {
      IsDeep(depth) ? StoreSample<uint16_t>(row, x, samples[x]) : StoreSample<uint8_t>(row, x, samples[x]);
    }
    src.push_back(row);
  }
  uint8_t* const dst = newRow(outputs);

  const ConversionSlot& slot = RegisteredTable().Find(op)->Slot(level, Lane::Direct);
  const bool scalar = level == KernelLevel::Scalar;
  const StagePass& pass = scalar ? node.tailPass : node.mainPass;
  const size_t offset = pass.params == nullptr ? 0 : node.geometry.schedule[node.phase].block * pass.paramsSize;
  const RowFunction routine = scalar ? slot.row : slot.kernels->Form(AccessVariant::UnalignedToUnaligned);
  routine(&dst, src.data(), count, static_cast<const uint8_t*>(pass.params) + offset);

  Samples result(outputs);
  for (int32_t x = 0; x < outputs; ++x) result[x] = IsDeep(depth) ? LoadSample<uint16_t>(dst, x) : dst[x];
  return result;
}

ResampleStageRequest ChromaRequest(int32_t inputFactor, int32_t outputFactor) {
  ResampleStageRequest request{};
  request.inputFactor = inputFactor;
  request.outputFactor = outputFactor;
  request.window = WindowCatmullRom;
  request.depth = kMaxDepth;
  request.maximum = UINT16_MAX;
  return request;
}

Samples ResampleRow(const ResampleStageRequest& request, const Samples& row) {
  OwnedNode node;
  EXPECT_EQ(SetupHorizontalChromaStage(node, kSystemAllocator, request), Status::Ok);
  const auto count = static_cast<int32_t>(row.size());
  return Apply(node, ChromaOp(Direction::Horizontal, request), request.depth, {row}, count,
               count * request.inputFactor / request.outputFactor);
}

Samples ScaleRow(const ScalerStageRequest& request, const Samples& row, KernelLevel level = KernelLevel::Scalar) {
  OwnedNode node;
  EXPECT_EQ(SetupHorizontalScalerStage(node, kSystemAllocator, request), Status::Ok);
  return Apply(node, AtDepth(kOpScalerHorizontal, request.depth), request.depth, {row}, request.outputSize,
               request.outputSize, level);
}

// Where the windows of four output rows start.
Samples WindowStarts(StageNode& node, int32_t firstRow) {
  Samples starts;
  for (SeekOutputRow(node, firstRow); starts.size() < 4; AdvanceOutputRow(node)) {
    starts.push_back(WindowRow(node, 0, kManyRows));
  }
  return starts;
}

// Catmull-Rom's weights are -1, 9, 9, -1 sixteenths at a half and -9, 111, 29, -3 128ths at a quarter. At one and
// three eighths they are -49, 987, 93, -7 and -75, 745, 399, -45 1024ths.
TEST(HorizontalChroma, IsSitedAtTheCentreAndRepeatsTheEndsOfTheRow) {
  EXPECT_THAT(ResampleRow(ChromaRequest(2, 1), {1128, 1000, 1000}), ElementsAre(1137, 1102, 1026, 991, 997, 1000));
  EXPECT_THAT(ResampleRow(ChromaRequest(4, 1), {1000, 2024}),
              ElementsAre(925, 951, 1086, 1354, 1670, 1938, 2073, 2099));
  EXPECT_THAT(ResampleRow(ChromaRequest(1, 2), {116, 100, 100, 100, 260, 100}), ElementsAre(108, 90, 190));
  EXPECT_THAT(ResampleRow(ChromaRequest(1, 4), {116, 100, 100, 100, 100, 101, 100, 100}), ElementsAre(99, 101));
  EXPECT_THAT(ResampleRow(ChromaRequest(4, 1), {77}), ElementsAre(77, 77, 77, 77));
}

TEST(HorizontalChroma, ClampsToTheLevelsAndTakesTheHostsSitingOnlyWhenAsked) {
  ResampleStageRequest request = ChromaRequest(2, 1);
  request.minimum = 995;
  request.maximum = 1130;
  EXPECT_THAT(ResampleRow(request, {1128, 1000, 1000}), ElementsAre(1130, 1102, 1026, 995, 997, 1000));
  request.customSiting = true;
  EXPECT_THAT(ResampleRow(request, {1128, 1000, 1000}), ElementsAre(1128, 1064, 1000, 995, 1000, 1000));
}

TEST(VerticalChroma, EveryModeReadsItsRowsAndKeepsChromaInPlace) {
  constexpr int32_t kRow = 16, kRamp = 256;
  constexpr uint32_t kUnknownMode = 4;
  const struct {
    int32_t inputFactor, outputFactor;
    uint32_t mode;
    bool separateFields;
    int32_t op;
    Samples starts;   // from output row kRow on
    double position;  // of that row among the input rows
  } cases[] = {
      {2, 1, kVerticalModePlain, false, 55, {6, 7, 7, 8}, 7.75},
      {4, 1, kVerticalModePlain, false, 63, {2, 2, 3, 3}, 3.625},
      {1, 2, kVerticalModePlain, false, 23, {31, 33, 35, 37}, 32.5},
      {1, 4, kVerticalModePlain, false, 31, {64, 68, 72, 76}, 65.5},
      {2, 1, kVerticalModePlain, true, 55, {4, 5, 6, 7}, 7.5},
      {4, 1, kVerticalModePlain, true, 63, {0, 1, 0, 1}, 3.25},
      {1, 2, kVerticalModePlain, true, 23, {30, 31, 34, 35}, 33},
      {1, 4, kVerticalModePlain, true, 31, {64, 65, 72, 73}, 67},
      // Blurring, and a mode without a meaning, read the same rows as the plain filter.
      {1, 1, kVerticalModeBlur, false, 47, {15, 16, 17, 18}, 16},
      {2, 1, kVerticalModeBlur, false, 55, {6, 7, 7, 8}, 7.75},
      {1, 4, kVerticalModeBlur, false, 31, {64, 68, 72, 76}, 65.5},
      {2, 1, kUnknownMode, false, 55, {6, 7, 7, 8}, 7.75},
      // One field makes all rows, and either makes them at the same places.
      {1, 1, kVerticalModeEvenField, false, 55, {14, 16, 16, 18}, 16.5},
      {1, 1, kVerticalModeOddField, false, 55, {15, 17, 17, 19}, 16.5},
      {2, 1, kVerticalModeEvenField, false, 55, {6, 6, 8, 8}, 8.25},
      {4, 1, kVerticalModeOddField, false, 55, {3, 3, 3, 3}, 4.125},
      {1, 4, kVerticalModeEvenField, false, 23, {62, 66, 70, 74}, 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.inputFactor << " to " << c.outputFactor << ", mode " << c.mode);
    ResampleStageRequest request = ChromaRequest(c.inputFactor, c.outputFactor);
    request.mode = c.mode;
    request.separateFields = c.separateFields;
    OwnedNode node;
    ASSERT_EQ(SetupVerticalChromaStage(node, kSystemAllocator, request), Status::Ok);
    ASSERT_EQ(ChromaOp(Direction::Vertical, request), OpId{c.op});
    EXPECT_EQ(WindowStarts(node, kRow), c.starts);

    SeekOutputRow(node, kRow);
    std::vector<Samples> ramp(node.geometry.windowRows);
    for (int k = 0; k < std::ssize(ramp); ++k) ramp[k] = {kRamp * WindowRow(node, k, kManyRows)};
    // Catmull-Rom follows a ramp exactly, unless the odd field's siting moves part of it out of the window.
    const bool exact = c.mode != kVerticalModeBlur && c.mode != kVerticalModeOddField;
    EXPECT_NEAR(Apply(node, OpId{c.op}, kMaxDepth, ramp, 1, 1)[0], kRamp * c.position, exact ? 0 : kRamp / 4);
  }
}

TEST(SimpleResampling, PicksTheLeftOfTheMiddleAndTruncatesMeans) {
  const auto apply = [](int32_t op, const std::vector<Samples>& rows, int32_t outputs) {
    return Apply(OwnedNode(), OpId{op}, kMinDepth, rows, static_cast<int32_t>(rows[0].size()), outputs);
  };
  const Samples row{10, 21, 254, 255, 99};
  EXPECT_THAT(apply(80, {row}, 2), ElementsAre(10, 254));
  EXPECT_THAT(apply(81, {row}, 2), ElementsAre(15, 254));
  EXPECT_THAT(apply(88, {row}, 1), ElementsAre(21));
  EXPECT_THAT(apply(89, {row}, 1), ElementsAre(137));
  EXPECT_THAT(apply(112, {{1, 2}}, 4), ElementsAre(1, 1, 2, 2));
  EXPECT_THAT(apply(17, {{1, 255}, {2, 254}}, 2), ElementsAre(1, 254));
}

TEST(Scaler, GivesKnownSamples) {
  // Halving weighs samples 2m - 2 to 2m + 5 by -4, 9, 27, 28, 9, -4, -2 and 1 64ths.
  Samples row(16, 100);
  row[0] = row[11] = 164;
  EXPECT_THAT(ScaleRow({16, 8, 8, 0, 255, false}, row), ElementsAre(132, 96, 100, 101, 96, 128, 109, 100));
  EXPECT_THAT(ScaleRow({4, 4, 10, 64, 940, false}, {0, 65, 939, 1023}), ElementsAre(64, 65, 939, 940));
}

TEST(Scaler, SlidesItsWindowOverThePictureOrOverEachField) {
  OwnedNode progressive, interlaced;
  ASSERT_EQ(SetupVerticalScalerStage(progressive, kSystemAllocator, {1440, 960, 8, 0, 255, false}), Status::Ok);
  ASSERT_EQ(SetupVerticalScalerStage(interlaced, kSystemAllocator, {1440, 960, 8, 0, 255, true}), Status::Ok);
  EXPECT_THAT(WindowStarts(progressive, 4), ElementsAre(4, 5, 7, 8));
  EXPECT_THAT(WindowStarts(interlaced, 6), ElementsAre(4, 5, 8, 9));
}

// Near 4:1 the positive taps of a phase add up to so much that white under them and black under the others takes the
// sum beyond 16 bits for bytes, and beyond 32 for words.
TEST(Scaler, KeepsWhiteWhereItsSumsAreLargest) {
  constexpr int32_t kInputs = 19, kOutputs = 5, kRow = 2, kWidth = 16;
  for (const int32_t depth : {kMinDepth, kMaxDepth}) {
    const int32_t white = MaxCode(depth);
    const ScalerStageRequest request{kInputs, kOutputs, depth, 0, white, false};
    OwnedNode node;
    ASSERT_EQ(SetupVerticalScalerStage(node, kSystemAllocator, request), Status::Ok);
    SeekOutputRow(node, kRow);
    const Taps& taps = static_cast<const VerticalFilterParams*>(node.tailPass.params)[kRow].taps;

    Samples row(kInputs);
    std::vector<Samples> window;
    int64_t sum = 0;
    for (int k = 0; k < kScalerTaps; ++k) {
      const int32_t sample = taps[k] > 0 ? white : 0;
      row[WindowRow(node, k, kInputs)] = sample;
      window.emplace_back(kWidth, sample);
      sum += int64_t{taps[k]} * sample;
    }
    ASSERT_GT(sum, IsDeep(depth) ? INT32_MAX : INT16_MAX);
    for (const KernelLevel level : {KernelLevel::Scalar, KernelLevel::Sse2}) {
      EXPECT_THAT(Apply(node, AtDepth(kOpScalerVertical, depth), depth, window, kWidth, kWidth, level), Each(white));
      EXPECT_EQ(ScaleRow(request, row, level)[kRow], white) << "depth " << depth;
    }
  }
}

// Gives blocks that end on an unreadable page, so that a kernel that reads past a table or a buffer of its stage ends
// the test. Its blocks go only with the heap.
class PageEndHeap {
 public:
  PageEndHeap() { blocks_ = &owned_; }
  PageEndHeap(const PageEndHeap&) = delete;
  ~PageEndHeap() { blocks_ = nullptr; }

  static Allocator Callbacks() { return {Allocate, Keep}; }

 private:
  static void* Allocate(size_t size) { return blocks_->emplace_back(size).data(); }
  static void Keep(void* /*block*/) {}

  static inline std::vector<GuardedBuffer>* blocks_ = nullptr;
  std::vector<GuardedBuffer> owned_;
};

// A row that ends inside a kernel's step leaves lanes past its end. Their taps come from the padding of the unrolled
// tables, and their windows repeat the last output's: where the cycle repeats within the row, the next output's window
// of a strong reduction lies beyond the copy of the row and its margins.
TEST(Scaler, ReadsNothingPastItsTablesWhereARowEndsInsideAStep) {
  const struct {
    int32_t inputs, outputs;
  } cases[] = {{7, 5}, {816, 17}};  // a cycle longer than the row, and one of a single output
  for (const int32_t depth : {kMinDepth, kMaxDepth}) {
    for (const auto& c : cases) {
      const ScalerStageRequest request{c.inputs, c.outputs, depth, 0, MaxCode(depth), false};
      Samples row(c.inputs);
      for (int32_t x = 0; x < c.inputs; ++x) row[x] = x * 37 % (MaxCode(depth) + 1);
      PageEndHeap heap;
      StageNode node{};
      ASSERT_EQ(SetupHorizontalScalerStage(node, PageEndHeap::Callbacks(), request), Status::Ok);
      EXPECT_EQ(Apply(node, AtDepth(kOpScalerHorizontal, depth), depth, {row}, c.outputs, c.outputs, KernelLevel::Sse2),
                ScaleRow(request, row))
          << c.inputs << " to " << c.outputs << " at depth " << depth;
      DestroyStageNode(node, PageEndHeap::Callbacks().release);
    }
  }
}

}  // namespace
}  // namespace krv::test
