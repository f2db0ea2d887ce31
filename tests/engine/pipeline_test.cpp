// What a built pipeline holds, where the picture alone would not tell.
#include <gtest/gtest.h>

#include "base/cpu_info.h"
#include "engine/context.h"
#include "ops/op_id.h"
#include "support/frames.h"
#include "support/plans.h"

namespace krv::test {
namespace {

// Runs small transforms in a fresh context and then looks inside it at the first stage of the
// first area, to see which routine was bound and how many pixels each pass takes. The last test
// empties table entries beforehand and expects the transform to be refused.
const StageNode& FirstStage(const Context& context) { return Inside(context).areas[0].nodes[0]; }

TEST(KernelBinder, TakesTheFormThatThePlanesAllow) {
  using enum AccessVariant;
  struct Case {
    bool sourceAligned, destinationAligned, intoRings;
    AccessVariant form;
  };
  const Case cases[] = {
      {true, true, false, AlignedToStreaming},    {true, false, false, AlignedToUnaligned},
      {false, true, false, UnalignedToStreaming}, {false, false, false, UnalignedToUnaligned},
      {true, false, true, AlignedToAligned},      {false, true, true, UnalignedToAligned},
  };
  const auto placed = [](bool aligned) {
    return aligned ? Placement{.alignment = 16, .bottomUp = true} : Placement{1};
  };
  for (const Case& c : cases) {
    const Context context;
    // Eight rows out of four need vertical scaling, so the first stage writes to rings and not to
    // the frame. Its stores are then aligned and never streaming, wherever the destination lies.
    ASSERT_EQ(context.Transform(Frame(YV24, 1000, c.intoRings ? 8 : 4, placed(c.destinationAligned)),
                                Frame(BGRA, 1000, 4, placed(c.sourceAligned))),
              KRV_OK);
    const ConversionEntry& entry = *Inside(context).conversionTable.Find(BGRA, YV24);
    const StageNode& node = FirstStage(context);
    EXPECT_EQ(node.mainPass.routine, entry.Slot(KernelLevel::Sse2, Lane::Fixed).kernels->Form(c.form));
    EXPECT_EQ(node.tailPass.routine, entry.Slot(KernelLevel::Scalar, Lane::Fixed).row);
    // The kernel takes 16 pixels at a time: 62 * 16 = 992, and the scalar row does the other 8.
    EXPECT_EQ(std::pair(node.mainPass.count, node.tailPass.count), std::pair(992, 8));
  }
}

TEST(KernelBinder, TakesTheHighestLevelThatOptionsAndProcessorAllow) {
  struct Case {
    uint16_t flags;
    uint32_t missingFeatures;
    int32_t kernelPixels;  // tells the levels apart by their granularity
  };
  // Of 44 pixels, steps of 24 cover 24, steps of 6 cover 42, and the scalar steps of 2 cover all
  // 44.
  const int32_t best = __builtin_cpu_supports("avx2") ? 24 : 42;
  // The last case must hide AVX2 too, or that level would still be free to take the work.
  const Case cases[] = {{0, 0, best}, {KRV_noAvx2Kernels, 0, 42}, {0, kCpuAvx2, 42}, {KRV_noSse2Kernels, kCpuAvx2, 44}};
  for (const Case& c : cases) {
    const Context context;
    Inside(context).features &= ~c.missingFeatures;
    TransformOptions options = Context::SingleThreaded();
    options.flags = c.flags;
    ASSERT_EQ(context.Transform(Frame(W210, 44, 1), Frame(v210, 44, 1), options), KRV_OK);
    EXPECT_EQ(FirstStage(context).mainPass.count, c.kernelPixels);
  }
}

TEST(Pipeline, AStepWithoutAnEntryIsUnsupported) {
  const Context context;
  // Both steps into BGRA are emptied, so that neither can stand in for the other.
  Inside(context).conversionTable.Pair(YV24, BGRA) = {};
  Inside(context).conversionTable.Pair(R24P, BGRA) = {};
  EXPECT_EQ(context.Transform(Frame(BGRA, 4, 4), Frame(YV12, 4, 4)), KRV_UNSUPPORTED);

  // The same must hold for an operation, here the level map from 8 to 10 bits.
  Inside(context).conversionTable.Op(LevelMapOp(8, 10, LevelMapProducts::Exact)) = {};
  EXPECT_EQ(context.Transform(Frame(W010, 4, 4), Frame(YV12, 4, 4)), KRV_UNSUPPORTED);
}

}  // namespace
}  // namespace krv::test
