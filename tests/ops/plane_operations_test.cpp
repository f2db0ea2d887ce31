// Known answers of the level maps, the colour matrix, brightness, sharpen and overlay.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <vector>

#include "base/samples.h"
#include "ops/op_id.h"
#include "ops/operations.h"
#include "support/guarded_buffer.h"
#include "support/host.h"
#include "support/kernel_check.h"
#include "support/operation_requests.h"
#include "support/stages.h"

namespace krv::test {
namespace {

using Samples = std::vector<int32_t>;
using Rows = std::vector<Samples>;
using testing::ElementsAre;

// Runs the operation's routine of one level on rows of one length.
Rows Apply(const StageNode& node, OpId op, const Rows& input, int32_t inputDepth, int32_t outputDepth,
           size_t outputs = 1, KernelLevel level = KernelLevel::Scalar) {
  const auto count = static_cast<int32_t>(input[0].size());
  // Owns the memory of all rows until the results are copied out. It grows while src and dst
  // already point into earlier buffers, so a GuardedBuffer must keep its data in place when the
  // vector moves it.
  std::vector<GuardedBuffer> buffers;
  const auto newRow = [&](int32_t depth) { return buffers.emplace_back(count * (IsDeep(depth) ? 2 : 1)).data(); };
  std::vector<const uint8_t*> src;
  for (const Samples& samples : input) {
    uint8_t* row = newRow(inputDepth);
    for (int32_t x = 0; x < count; ++x) {
      IsDeep(inputDepth) ? StoreSample<uint16_t>(row, x, samples[x]) : StoreSample<uint8_t>(row, x, samples[x]);
    }
    src.push_back(row);
  }
  std::vector<uint8_t*> dst(outputs);
  for (uint8_t*& row : dst) row = newRow(outputDepth);

  // The setup decides the lane, so the slot is looked up by node.lane rather than by what a test
  // asked for. The op has to be a registered one.
  const ConversionSlot& slot = RegisteredTable().Find(op)->Slot(level, node.lane);
  if (level == KernelLevel::Scalar) {
    slot.row(dst.data(), src.data(), count, node.tailPass.params);
  } else {
    // The kernel gets the whole count, with no row routine to finish a remainder, so count has to
    // suit its granularity; the tests at these levels pass 8, 256 or 65536 samples. Its parameters
    // are those of the main pass, while the row above takes those of the tail.
    slot.kernels->Form(AccessVariant::UnalignedToUnaligned)(dst.data(), src.data(), count, node.mainPass.params);
  }

  Rows result(outputs, Samples(count));
  for (size_t p = 0; p < outputs; ++p) {
    for (int32_t x = 0; x < count; ++x)
      result[p][x] = IsDeep(outputDepth) ? LoadSample<uint16_t>(dst[p], x) : dst[p][x];
  }
  return result;
}

Samples MapLevels(const RangeScaleRequest& request, const Samples& input, KernelLevel level = KernelLevel::Scalar,
                  LevelMapProducts products = LevelMapProducts::Exact) {
  OwnedNode node;
  // The setup is told whether Avx2 will run, so this flag and the level given to Apply must come
  // from the same value.
  EXPECT_EQ(SetupRangeScaleStage(node, kSystemAllocator, request, level == KernelLevel::Avx2), Status::Ok);
  const OpId op = LevelMapOp(request.inputDepth, request.outputDepth, products);
  return Apply(node, op, {input}, request.inputDepth, request.outputDepth, 1, level)[0];
}

// The outputs of every input code folded as FNV-1a folds bytes: one number that pins a whole map.
uint32_t Digest(const Samples& samples) {
  uint32_t hash = 2166136261U;
  // A sample goes in whole, even when it has 16 bits, and the unsigned product wraps modulo 2^32.
  // The order of the samples counts too.
  for (const int32_t sample : samples) hash = (hash ^ static_cast<uint32_t>(sample)) * 16777619U;
  return hash;
}

Samples EveryCode(int32_t depth) {
  // A deep depth gets all 65536 words, not just its own codes: at 10 bits the values 1024 to 65535
  // show how a map treats words above its range.
  Samples codes(IsDeep(depth) ? 1 << 16 : 1 << 8);
  std::iota(codes.begin(), codes.end(), 0);
  return codes;
}

TEST(LevelMap, GivesKnownCodes) {
  // 128 gives 16 + 128 * 219 / 255 = 125.9, so 126.
  EXPECT_THAT(MapLevels({0, 255, 8, 16, 235, 8}, {0, 128, 255}), ElementsAre(16, 126, 235));
  EXPECT_THAT(MapLevels({16, 235, 8, 0, 255, 8}, {0, 16, 128, 235, 240}), ElementsAre(0, 0, 130, 255, 255));
  EXPECT_THAT(MapLevels({16, 240, 8, 16, 240, 8}, {0, 128, 255}), ElementsAre(16, 128, 240));
  // Full ranges of two depths differ by a shift, not by a stretch: 255 becomes 255 * 4 = 1020 and
  // does not reach 1023.
  EXPECT_THAT(MapLevels({0, 255, 8, 0, 1023, 10}, {1, 255}), ElementsAre(4, 1020));
  EXPECT_THAT(MapLevels({0, 255, 8, 0, 32767, 15}, {1, 255}), ElementsAre(128, 32640));
  EXPECT_THAT(MapLevels({0, 255, 8, 0, 65535, 16}, {1, 255}), ElementsAre(256, 65280));
  EXPECT_THAT(MapLevels({0, 65535, 16, 0, 255, 8}, {127, 128, 1023, 65535}), ElementsAre(0, 1, 4, 255));
  EXPECT_THAT(MapLevels({0, 1023, 10, 0, 255, 8}, {2, 3, 1023, 65535}), ElementsAre(0, 1, 255, 255));
  EXPECT_THAT(MapLevels({0, 1023, 10, 0, 65535, 16}, {1, 1023, 1024}), ElementsAre(64, 65472, 65535));
  // A deep side with a limited one keeps black, white and neutral chroma.
  EXPECT_THAT(MapLevels({16, 235, 8, 64, 940, 10}, {16, 128, 235}), ElementsAre(64, 512, 940));
  EXPECT_THAT(MapLevels({16, 240, 8, 64, 960, 10, true}, {16, 128, 240}), ElementsAre(64, 512, 960));
  EXPECT_THAT(MapLevels({16, 240, 8, 4096, 61440, 16, true}, {16, 128, 240}), ElementsAre(4096, 32768, 61440));
  // 66 falls halfway, at 16.5, and goes down to 16; 67 at 16.75 goes up to 17.
  EXPECT_THAT(MapLevels({64, 940, 10, 16, 235, 8}, {64, 66, 67, 940}), ElementsAre(16, 16, 17, 235));
  EXPECT_THAT(MapLevels({0, 255, 8, 64, 940, 10}, {0, 255}), ElementsAre(64, 940));
  // A map with the last field true scales about neutral. The 128 steps below 128 span 448 codes,
  // so a step is 3.5, and 255, only 127 steps above, ends at 512 + 444.5, rounded to 957 rather
  // than 960.
  EXPECT_THAT(MapLevels({0, 255, 8, 64, 960, 10, true}, {0, 128, 255}), ElementsAre(64, 512, 957));
  EXPECT_THAT(MapLevels({64, 960, 10, 0, 1023, 10, true}, {64, 512, 960}), ElementsAre(0, 512, 1023));
  EXPECT_THAT(MapLevels({0, 1023, 10, 64, 960, 10, true}, {0, 512, 1023}), ElementsAre(64, 512, 959));
  EXPECT_THAT(MapLevels({16, 235, 8, 0, 65535, 16}, {16, 235}), ElementsAre(0, 65535));
  EXPECT_THAT(MapLevels({16, 240, 8, 0, 65535, 16, true}, {128}), ElementsAre(32768));
}

// A carry or an overflow that a kernel gets wrong may show in a single code, which random samples would miss.
TEST(LevelMap, KernelsMatchTheRowOnEveryWord) {
  for (const RangeScaleRequest& request : RangeScaleRequests({8, 9, 16}, {8, 10, 16})) {
    const Samples codes = EveryCode(request.inputDepth);
    const Samples expected = MapLevels(request, codes);
    for (const KernelLevel level : RunnableLevels()) {
      // At Avx2 only maps from words to bytes are compared.
      if (level == KernelLevel::Avx2 && (!IsDeep(request.inputDepth) || IsDeep(request.outputDepth))) continue;
      ASSERT_TRUE(MapLevels(request, codes, level) == expected) << request.inputWhite << " to " << request.outputWhite;
    }
  }
}

// The maps that nominal levels leave as they were: those between 8-bit ranges, and those between full ranges of any
// two depths. Every code of each is pinned, which holds the rounding table too.
TEST(LevelMap, KeepsEveryCodeOfMapsBetweenBytesOrFullRanges) {
  const std::vector<std::pair<RangeScaleRequest, uint32_t>> bytes{
      {{0, 255, 8, 16, 235, 8}, 0x6CF72F6D},  {{0, 255, 8, 16, 240, 8}, 0x694877A5},
      {{16, 235, 8, 0, 255, 8}, 0x8CA34DE9},  {{16, 240, 8, 0, 255, 8}, 0xA72FA39A},
      {{16, 235, 8, 16, 235, 8}, 0xA02242BD}, {{16, 240, 8, 16, 240, 8}, 0xB7F85FA5}};
  for (const auto& [request, digest] : bytes) {
    EXPECT_EQ(Digest(MapLevels(request, EveryCode(8))), digest) << request.inputWhite << " to " << request.outputWhite;
  }
  // Row: input depth 8 to 16; column: output depth 8 to 16.
  constexpr uint32_t kFullRange[9][9] = {
      {0x90A458C5, 0xAF4B27C5, 0x9E361DC5, 0x9EA9A5C5, 0x20CE29C5, 0xE0CC49C5, 0x351C41C5, 0xA13151C5, 0x0102A9C5},
      {0x6B0355C5, 0xB9FB61C5, 0xC712C3C5, 0xC6A607C5, 0x93E5E7C5, 0xCBFAFFC5, 0x4AF52FC5, 0x04ECFFC5, 0xF94F1FC5},
      {0x009C7DA8, 0x66563DC5, 0xFC9435C5, 0x1FADC9C5, 0xA3CD11C5, 0xDFE3F1C5, 0x118101C5, 0x5F0C81C5, 0x53FA01C5},
      {0x59363A61, 0x386E9AA8, 0x67AC5DC5, 0x650E0DC5, 0x7816D5C5, 0x1BA0C5C5, 0x6C2FC5C5, 0xF4DEE5C5, 0x65A765C5},
      {0x58227ABD, 0xB6785A61, 0x1EFEF4A8, 0x0B8FFDC5, 0x45ED9DC5, 0x09068DC5, 0xAA9D6DC5, 0x1CD8EDC5, 0xA2652DC5},
      {0x563638B5, 0xCA5E24BD, 0xAAB3EA61, 0xCF4B18A8, 0x2E5E3DC5, 0xBB1F9DC5, 0x59FC7DC5, 0xE5563DC5, 0xD27C3DC5},
      {0x771929A5, 0xCB6CFAB5, 0xD8C11CBD, 0x0A163261, 0xBD1930A8, 0x378ADDC5, 0xB4BC9DC5, 0x79725DC5, 0x1480DDC5},
      {0xCF16D585, 0x45B35BA5, 0xE7A60AB5, 0x3B5204BD, 0xF6C4E261, 0x45F840A8, 0x1BC01DC5, 0xC5D49DC5, 0x2E2F1DC5},
      {0xB3129945, 0x45E06585, 0x2A48B3A5, 0xEC5342B5, 0x1C5CD4BD, 0xF2AC6261, 0x0AEA20A8, 0xDCB99DC5, 0xEEA39DC5}};
  for (int32_t from = kMinDepth; from <= kMaxDepth; ++from) {
    for (int32_t to = kMinDepth; to <= kMaxDepth; ++to) {
      const Samples mapped = MapLevels({0, MaxCode(from), from, 0, MaxCode(to), to}, EveryCode(from));
      EXPECT_EQ(Digest(mapped), kFullRange[from - kMinDepth][to - kMinDepth]) << from << " to " << to;
    }
  }
}

// Exact products would give 1024 for code 4, as the full-range map from 8 to 16 bits adds 256 per
// code. The narrow ones keep these results below 1024, so they start again at 0 after the fourth
// code.
TEST(LevelMap, NarrowProductsWrapAround) {
  EXPECT_THAT(
      MapLevels({0, 255, 8, 0, 65535, 16}, {0, 1, 2, 3, 4, 5, 6, 7}, KernelLevel::Sse2, LevelMapProducts::Narrow),
      ElementsAre(0, 256, 512, 768, 0, 256, 512, 768));
}

Rows ApplyMatrix(const MatrixStageRequest& request, const Rows& input, Lane expectedLane,
                 KernelLevel level = KernelLevel::Scalar) {
  OwnedNode node;
  EXPECT_EQ(SetupMatrixStage(node, kSystemAllocator, request), Status::Ok);
  // The setup may leave the lane that was asked for, and Apply runs whichever it chose. Without
  // this check a test could pass on the wrong lane.
  EXPECT_EQ(node.lane, expectedLane);
  return Apply(node, AtDepth(kOpColourMatrix, request.depth), input, request.depth, request.depth, 3, level);
}

// Y' = Y - 0.1182 Cb - 0.2127 Cr, Cr' = 0.0753 Cb + 1.0253 Cr, Cb' = 1.0186 Cb + 0.1146 Cr; the planes are Y, Cr, Cb.
TEST(ColourMatrix, TakesBt601ToBt709WithinTheLevels) {
  const FrameDescriptor from = WithLumaWeights(0.299F, 0.114F);
  const FrameDescriptor to = WithLumaWeights(0.2126F, 0.0722F);
  for (const Lane lane : {Lane::Fixed, Lane::Float}) {
    // In the second column Cr lies 100 above neutral, so Y is 100 - 21.27 = 79, Cr 128 + 102.53 =
    // 231 and Cb 128 + 11.46 = 139. The fourth column leaves the levels: Y near 267 is held to
    // 235, Cr near 6 to 16 and Cb near 243 to 240.
    EXPECT_EQ(ApplyMatrix(MatrixRequest(Format::YV24, from, to, lane, false),
                          {{100, 100, 100, 255, 0}, {128, 228, 128, 0, 128}, {128, 128, 28, 255, 128}}, lane),
              (Rows{{100, 79, 112, 235, 16}, {128, 231, 120, 16, 128}, {128, 139, 26, 240, 128}}));
    EXPECT_EQ(
        ApplyMatrix(MatrixRequest(Format::W410, from, to, lane, true), {{400, 1023}, {912, 512}, {512, 512}}, lane),
        (Rows{{315, 1023}, {922, 512}, {558, 512}}));
  }
}

TEST(ColourMatrix, TakesRgbPlanesThroughTheGamutMatrix) {
  const FrameDescriptor from = Colourimetry();
  const FrameDescriptor to = WithPrimaries({0.708F, 0.292F, 0.170F, 0.797F, 0.131F, 0.046F, 0.3127F, 0.3290F});
  for (const Lane lane : {Lane::Fixed, Lane::Float}) {
    // The input columns are pure red and pure blue, so each output column is a matrix column times
    // 255: red gives 0.627 * 255 = 160 in the first plane, 0.069 * 255 = 18 in the second and
    // 0.016 * 255 = 4 in the third.
    EXPECT_EQ(ApplyMatrix(MatrixRequest(Format::R24P, from, to, lane, true), {{255, 0}, {0, 0}, {0, 255}}, lane),
              (Rows{{160, 11}, {18, 3}, {4, 228}}));
  }
}

TEST(ColourMatrix, RefusesMatricesThatAreSingularOrNotFinite) {
  const FrameDescriptor good = Colourimetry();
  const auto statusOf = [](Format format, const FrameDescriptor& from, const FrameDescriptor& to) {
    OwnedNode node;
    return SetupMatrixStage(node, kSystemAllocator, MatrixRequest(format, from, to, Lane::Float, true));
  };
  // The first set puts its three primaries on one line, so their matrix has no inverse; the second
  // has a white point with a y of 0, which cannot be divided by.
  for (const FrameDescriptor& bad : {WithPrimaries({0.1F, 0.1F, 0.2F, 0.2F, 0.7F, 0.7F, 0.3127F, 0.3290F}),
                                     WithPrimaries({0.64F, 0.33F, 0.3F, 0.6F, 0.15F, 0.06F, 0.3127F, 0})}) {
    for (const Format format : {Format::YV24, Format::R24P}) {
      EXPECT_EQ(statusOf(format, bad, good), Status::InvalidArgument);
      EXPECT_EQ(statusOf(format, good, bad), Status::InvalidArgument);
    }
  }
  // Weights of 0.3 and 0.7 leave nothing for green, whose weight is a divisor. RGB planes do not
  // depend on the weights, so R24P is accepted with them.
  for (const FrameDescriptor& bad : {WithLumaWeights(0.3F, 0.7F), WithLumaWeights(NAN, 0.1F)}) {
    EXPECT_EQ(statusOf(Format::YV24, bad, good), Status::InvalidArgument);
    EXPECT_EQ(statusOf(Format::YV24, good, bad), Status::InvalidArgument);
    EXPECT_EQ(statusOf(Format::R24P, bad, good), Status::Ok);
  }
}

// Green has so little weight in the source that the least chroma stands for a huge amount of it.
TEST(ColourMatrix, RunsCoefficientsBeyondTheFixedLaneInFloats) {
  const FrameDescriptor from = WithLumaWeights(0.5F, 0.499996F);
  const FrameDescriptor to = Colourimetry();
  for (const Format format : {Format::YV24, Format::W416}) {
    // Asks for the fixed lane, but green weighs about 0.000004, which gives Cr a factor near 0.5 /
    // 0.000004 = 125000 on it, and the setup turns to floats.
    const MatrixStageRequest request = MatrixRequest(format, from, to, Lane::Fixed, true);
    const int32_t top = MaxCode(request.depth);
    const Samples chroma{0, top, 0, top, 0, top, 0, top};
    for (const KernelLevel level : {KernelLevel::Scalar, KernelLevel::Sse2}) {
      // The lowest chroma drives green, and with it luma, far above the top, and the highest
      // drives it far below 0, so the result must saturate at both ends instead of wrapping.
      EXPECT_THAT(ApplyMatrix(request, {Samples(8, 100), chroma, chroma}, Lane::Float, level)[0],
                  ElementsAre(top, 0, top, 0, top, 0, top, 0));
    }
  }
}

TEST(Brightness, MovesByAShareOfHalfTheCodes) {
  const auto brighten = [](int32_t value, int32_t depth, const Samples& input) {
    OwnedNode node;
    EXPECT_EQ(SetupBrightnessStage(node, kSystemAllocator, {value, depth}), Status::Ok);
    return Apply(node, AtDepth(kOpBrightness, depth), {input}, depth, depth)[0];
  };
  // The move is value percent of half the top code, cut towards zero: 100 at 8 bits is 127.5, so
  // 127, and -50 is -63.75, so 200 falls by 63 to 137. Results are held to the depth, even for an
  // input above it such as 1100.
  EXPECT_THAT(brighten(100, 8, {0, 250}), ElementsAre(127, 255));
  EXPECT_THAT(brighten(-50, 8, {3, 200}), ElementsAre(0, 137));
  EXPECT_THAT(brighten(1, 10, {0, 1020}), ElementsAre(5, 1023));
  EXPECT_THAT(brighten(-1, 10, {100, 1100}), ElementsAre(95, 1023));
  EXPECT_THAT(brighten(7, 16, {0, 65000}), ElementsAre(2293, 65535));
}

TEST(Sharpen, WeighsEightNeighboursAndRepeatsTheEnds) {
  const auto sharpen = [](int32_t strength, int32_t depth, Rows window) {
    OwnedNode node;
    EXPECT_EQ(SetupSharpenStage(node, kSystemAllocator, {strength, depth}), Status::Ok);
    EXPECT_EQ(node.geometry.rowOffsets[0], -1);
    // The stage may ask for more rows than a test lists; the last one is repeated to fill the
    // window, whose first row lies one above the output.
    window.resize(node.geometry.windowRows, window.back());
    return Apply(node, AtDepth(kOpSharpen, depth), window, depth, depth)[0];
  };
  const Samples dark(5, 0);
  const Samples spot{0, 0, 255, 0, 0};
  EXPECT_EQ(sharpen(300, 8, {dark, spot, dark}), spot);
  EXPECT_THAT(sharpen(-100, 8, {dark, spot, dark}), ElementsAre(0, 30, 7, 30, 0));
  // Past an end the end sample counts again: 255 above the first column weighs in twice, as above
  // and above left, giving 61 where the next column gets 30.
  EXPECT_THAT(sharpen(-100, 8, {{255, 0, 0, 0, 0}, dark, {0, 0, 0, 0, 128}}), ElementsAre(61, 30, 0, 15, 31));
  EXPECT_THAT(sharpen(30, 10, {{400}, {500}, {400}}), ElementsAre(523));
  EXPECT_THAT(sharpen(-4, 10, {{0, 0}, {7, 2000}, {0, 0}}), ElementsAre(7, 1023));
}

// Its values end at an unreadable page.
struct Bitmap {
  Bitmap(uint32_t mode, int32_t x, int32_t y, uint32_t width, const Samples& values) : pixels(values.size()) {
    std::ranges::copy(values, pixels.data());
    // The height follows from the count of values, so they must fill whole rows. The record points
    // into pixels and is valid only as long as this object.
    record = {nullptr, mode, 0, pixels.data(), x, y, width, static_cast<uint32_t>(values.size() / width)};
  }

  GuardedBuffer pixels;
  OverlayBitmap record;
};

Samples Draw(const Bitmap& list, int32_t depth, bool luma, Subsampling subsampling, int32_t row, const Samples& input,
             bool fields = false) {
  OwnedNode node;
  EXPECT_EQ(SetupOverlayStage(node, kSystemAllocator, {&node, &list.record, depth, luma, subsampling, fields}),
            Status::Ok);
  // Set after the setup, so the stage has to reach the row number through the node, whose address
  // went in with the request.
  node.outputRow = row;
  return Apply(node, AtDepth(kOpOverlay, depth), {input}, depth, depth)[0];
}

TEST(Overlay, BlendsAndCopiesBytesAtEveryDepthInListOrder) {
  // Both divisions truncate: 73 over 7 is the pair that falls furthest below the exact blend, 10.98.
  Bitmap blend(KRV_OVERLAY_BLEND, 1, 2, 6, {255, 128, 128, 1, 0, 73});
  const Samples row{9, 9, 0, 255, 200, 9, 7};
  // A value v over a sample d gives v^3 / 255^2 + d * (255 - v) / 255. For 73 over 7 that is 5.98
  // cut to 5 plus 4.996 cut to 4, so 9.
  EXPECT_THAT(Draw(blend, 8, true, {1, 1}, 2, row), ElementsAre(9, 255, 32, 159, 199, 9, 9));
  // The bitmap's share is shifted to the depth after the cut, 5 * 4 = 20, while the sample's share
  // is not, so the last result is 20 + 4 = 24.
  EXPECT_THAT(Draw(blend, 10, true, {1, 1}, 2, row), ElementsAre(9, 1020, 128, 255, 199, 9, 24));
  for (const int32_t outside : {1, 3}) EXPECT_EQ(Draw(blend, 8, true, {1, 1}, outside, row), row);

  Bitmap copy(KRV_OVERLAY_COPY, 0, 1, 3, {1, 2, 3, 50, 0, 60});
  blend.record.next = &copy.record;
  // The copy runs second and replaces 32 with 60; its 0 lets the 255 beneath stay.
  EXPECT_THAT(Draw(blend, 8, true, {1, 1}, 2, row), ElementsAre(50, 255, 60, 159, 199, 9, 9));
  EXPECT_THAT(Draw(copy, 16, true, {1, 1}, 2, row), ElementsAre(50 << 8, 9, 60 << 8, 255, 200, 9, 7));
}

TEST(Overlay, SubsampledPlanesTakeTheFirstValueAboveEachSample) {
  const Bitmap bitmap(KRV_OVERLAY_COPY, 2, 3, 4, {1, 0, 0, 2, 3, 4, 5, 6, 0, 7, 8, 0, 9, 9, 9, 9});
  const Samples row(4, 20);
  // Samples 1 and 2 look at the bitmap's columns 0 and 2 alone, so the 2 in column 3 has no
  // effect. A value other than 0 sets chroma to neutral instead of being copied: 128 here, 512 at
  // 10 bits.
  EXPECT_THAT(Draw(bitmap, 8, false, {2, 2}, 1, row), ElementsAre(20, 128, 20, 20));
  // Chroma row 1 started with row 0 of the bitmap, so chroma row 2 takes its row 2, and chroma row
  // 3 would take row 4, past its end.
  EXPECT_THAT(Draw(bitmap, 10, false, {2, 2}, 2, row), ElementsAre(20, 20, 512, 20));
  EXPECT_EQ(Draw(bitmap, 8, false, {2, 2}, 3, row), row);
  EXPECT_THAT(Draw(bitmap, 8, true, k211[kY], 4, row), ElementsAre(20, 3, 5, 20));
}

TEST(PlaneOperations, SetUpsSurviveEachFailedAllocation) {
  const FrameDescriptor frame = Colourimetry();
  const Allocator allocator = CountingHeap::Callbacks();
  const MatrixStageRequest matrix = MatrixRequest(Format::YV24, frame, frame, Lane::Fixed, true);
  const std::function<Status(StageNode&)> setUps[] = {
      [&](StageNode& node) {
        return SetupRangeScaleStage(node, allocator, {0, 255, 8, 16, 235, 8}, false);
      },
      [&](StageNode& node) { return SetupMatrixStage(node, allocator, matrix); },
      [&](StageNode& node) {
        return SetupBrightnessStage(node, allocator, {10, 8});
      },
      [&](StageNode& node) {
        return SetupSharpenStage(node, allocator, {30, 8});
      },
      [&](StageNode& node) { return SetupOverlayStage(node, allocator, {}); }};
  for (const auto& setUp : setUps) {
    for (int failAt = 0; failAt < 4; ++failAt) {
      CountingHeap heap;
      heap.failAt = failAt;
      StageNode node{};
      const Status status = setUp(node);
      // heap.allocations counts the attempts, so failure is expected just when the setup got as
      // far as the failing one; a setup that allocates less often must succeed. In both cases the
      // node is then destroyed, so a half-built one has to be releasable without leaving a block
      // behind.
      EXPECT_EQ(status, failAt < heap.allocations ? Status::OutOfMemory : Status::Ok);
      DestroyStageNode(node, allocator.release);
      EXPECT_EQ(heap.liveBlocks, 0);
    }
  }
}

}  // namespace
}  // namespace krv::test
