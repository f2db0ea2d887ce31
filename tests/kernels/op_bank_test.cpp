// Every kernel of every operation in the OpBank, against its row. A registered kernel that no case covers fails.
#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <vector>

#include "ops/op_id.h"
#include "ops/operations.h"
#include "support/kernel_check.h"
#include "support/operation_requests.h"
#include "support/stages.h"

namespace krv::test {
namespace {

// What the routines of a stage are handed.
struct Operands {
  int32_t inputDepth;
  int32_t outputDepth;
  size_t sources = 1;
  size_t destinations = 1;
  Difference allowed{};
};

std::vector<RowShape> RowsOf(size_t rows, int32_t depth, int32_t samples) {
  return {rows, {samples * (IsDeep(depth) ? 2 : 1), kGrey[depth]}};
}

// A kernel that takes whole rows has its edges to get right, at every width up to a few steps.
std::vector<int32_t> CountsFor(int32_t granularity) {
  if (granularity > 1) return KernelCounts(granularity);
  std::vector<int32_t> counts(36);
  std::iota(counts.begin(), counts.end(), 1);
  counts.push_back(192);
  return counts;
}

class OpBank : public testing::Test {
 protected:
  void Check(OpId op, const StageNode& node, const Operands& operands, KernelLevel level = KernelLevel::Sse2) {
    const ConversionEntry& entry = *RegisteredTable().Find(op);
    const ConversionSlot& kernel = entry.Slot(level, node.lane);
    covered_.insert(&kernel);
    for (const int32_t count : CountsFor(kernel.granularity)) {
      ASSERT_TRUE(KernelMatchesRow({.row = entry.Slot(KernelLevel::Scalar, node.lane).row,
                                    .rowParams = node.tailPass.params,
                                    .kernels = kernel.kernels,
                                    .kernelParams = node.mainPass.params,
                                    .count = count,
                                    .sources = RowsOf(operands.sources, operands.inputDepth, count),
                                    .destinations = RowsOf(operands.destinations, operands.outputDepth, count),
                                    .allowed = operands.allowed}))
          << "operation " << static_cast<int>(op) << ", lane " << static_cast<int>(node.lane) << ", level "
          << static_cast<int>(level) << ", depth " << operands.inputDepth << " to " << operands.outputDepth;
    }
  }

  void CheckLevelMap(const RangeScaleRequest& request, LevelMapProducts products) {
    const OpId op = LevelMapOp(request.inputDepth, request.outputDepth, products);
    for (const KernelLevel level : RunnableLevels()) {
      if (RegisteredTable().Find(op)->Slot(level, Lane::Direct).IsEmpty()) continue;
      OwnedNode node;
      ASSERT_EQ(SetupRangeScaleStage(node, kSystemAllocator, request, level == KernelLevel::Avx2), Status::Ok);
      Check(op, node, {request.inputDepth, request.outputDepth}, level);
    }
  }

  void CheckLevelMaps() {
    for (const auto& request : RangeScaleRequests({8, 10, 12, 16}, {8, 9, 15, 16})) {
      CheckLevelMap(request, LevelMapProducts::Exact);
    }
    // Narrow products only match the rows on maps that they can hold.
    for (const RangeScaleRequest& request : {RangeScaleRequest{16, 235, 8, 0, 255, 8},
                                             {16, 235, 8, 0, 1023, 10},
                                             {0, 1023, 10, 16, 235, 8},
                                             {256, 3775, 12, 64, 943, 10}}) {
      CheckLevelMap(request, LevelMapProducts::Narrow);
    }
  }

  void CheckColourMatrices() {
    const FrameDescriptor to = Colourimetry();
    // The same white, another white, coefficients near the fixed lane's limit, and ones that barely show.
    for (const FrameDescriptor& from :
         {WithLumaWeights(0.299F, 0.114F), WithPrimaries({0.68F, 0.32F, 0.265F, 0.69F, 0.15F, 0.06F, 0.314F, 0.351F}),
          WithLumaWeights(0.5F, 0.485F), WithLumaWeights(0.21261F, 0.07221F)}) {
      for (const Format planes : {Format::YV24, Format::R24P, Format::W409, Format::W416, Format::R48P}) {
        for (const Lane lane : {Lane::Fixed, Lane::Float}) {
          const MatrixStageRequest request = MatrixRequest(planes, from, to, lane, planes == Format::W416);
          OwnedNode node;
          ASSERT_EQ(SetupMatrixStage(node, kSystemAllocator, request), Status::Ok);
          ASSERT_EQ(node.lane, lane);
          // The float kernels sum in another order.
          const Difference allowed{.tolerance = lane == Lane::Float ? 1.0 : 0.0};
          Check(AtDepth(kOpColourMatrix, request.depth), node, {request.depth, request.depth, 3, 3, allowed});
        }
      }
    }
  }

  void CheckBrightnessAndSharpen(int32_t depth) {
    for (const int32_t value : {-100, -7, 1, 100}) {
      OwnedNode node;
      ASSERT_EQ(SetupBrightnessStage(node, kSystemAllocator, {value, depth}), Status::Ok);
      Check(AtDepth(kOpBrightness, depth), node, {depth, depth});
    }
    for (const int32_t strength : {-100, 9, 300}) {
      OwnedNode node;
      ASSERT_EQ(SetupSharpenStage(node, kSystemAllocator, {strength, depth}), Status::Ok);
      Check(AtDepth(kOpSharpen, depth), node, {depth, depth, static_cast<size_t>(node.geometry.windowRows)});
    }
  }

  void ExpectEveryKernelCovered() const {
    for (int32_t id = 0; id < int32_t{ConversionTable::kOpBankSize}; ++id) {
      const ConversionEntry* entry = RegisteredTable().Find(OpId{id});
      if (entry == nullptr) continue;
      for (const KernelLevel level : RunnableLevels()) {
        for (const Lane lane : {Lane::Fixed, Lane::Float, Lane::Direct}) {
          const ConversionSlot& slot = entry->Slot(level, lane);
          EXPECT_TRUE(slot.IsEmpty() || covered_.contains(&slot)) << "no case covers a kernel of operation " << id;
        }
      }
    }
  }

 private:
  std::set<const ConversionSlot*> covered_;
};

TEST_F(OpBank, EveryKernelMatchesItsRowInEveryForm) {
  CheckLevelMaps();
  CheckColourMatrices();
  for (const int32_t depth : {8, 10, 16}) CheckBrightnessAndSharpen(depth);
  ExpectEveryKernelCovered();
}

}  // namespace
}  // namespace krv::test
