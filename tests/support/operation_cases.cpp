#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ops/colour_matrix.h"
#include "ops/filter.h"
#include "ops/op_id.h"
#include "ops/operations.h"
#include "support/colour_edges.h"
#include "support/kernel_cases.h"
#include "support/operation_requests.h"
#include "support/stages.h"

namespace krv::test {
namespace {

using Cases = std::vector<KernelCase>;

std::string Describe(std::initializer_list<std::pair<const char*, int32_t>> values) {
  std::string text;
  for (const auto& [name, value] : values) {
    text.append(text.empty() ? "" : ", ").append(name).append(" ").append(std::to_string(value));
  }
  return text;
}

std::vector<RowShape> RowsOf(size_t rows, int32_t depth, int32_t samples) {
  return {rows, {samples * (IsDeep(depth) ? 2 : 1), kGrey[depth]}};
}

auto SameWidth(int32_t inputDepth, int32_t outputDepth, size_t sources = 1, size_t destinations = 1) {
  return [=](int32_t count) {
    return Operands{RowsOf(sources, inputDepth, count), RowsOf(destinations, outputDepth, count)};
  };
}

// The count is that of the inputs.
auto Resampled(int32_t depth, Resampling way, int32_t ratio) {
  return [=](int32_t count) {
    return Operands{RowsOf(1, depth, count), RowsOf(1, depth, way == Resampling::Up ? count * ratio : count / ratio)};
  };
}

template <class Request>
auto SetUpWith(Status (*setUp)(StageNode&, const Allocator&, const Request&), const Request& request) {
  return [=](StageNode& node, int32_t /*count*/) { return setUp(node, kSystemAllocator, request); };
}

// Adds the case at its own level, if the operation has a kernel there.
void AddAtLevel(Cases& cases, OpId op, KernelCase kernelCase) {
  kernelCase.subject = "op" + std::to_string(static_cast<int>(op)) + "_" + kernelCase.subject;
  kernelCase.entry = RegisteredTable().Find(op);
  if (!kernelCase.Kernel().IsEmpty()) cases.push_back(std::move(kernelCase));
}

void Add(Cases& cases, OpId op, KernelCase kernelCase) {
  for (const KernelLevel level : RunnableLevels()) {
    kernelCase.level = level;
    AddAtLevel(cases, op, kernelCase);
  }
}

// Adds a case for each block of a vertical filter, with the window that its set-up asks for.
void AddEveryPhase(Cases& cases, OpId op, int32_t depth, KernelCase kernelCase) {
  OwnedNode node;
  if (kernelCase.setUp(node, 1) != Status::Ok) std::abort();
  kernelCase.operands = SameWidth(depth, depth, node.geometry.windowRows);
  const std::string variant = kernelCase.variant;
  for (int32_t phase = 0; phase < node.geometry.phaseCount; ++phase) {
    kernelCase.block = node.geometry.schedule[phase].block;
    kernelCase.variant = variant + ", phase " + std::to_string(phase);
    Add(cases, op, kernelCase);
  }
}

void AddLevelMap(Cases& cases, const RangeScaleRequest& r, LevelMapProducts products) {
  for (const KernelLevel level : RunnableLevels()) {
    const auto setUp = [=](StageNode& node, int32_t /*count*/) {
      return SetupRangeScaleStage(node, kSystemAllocator, r, level == KernelLevel::Avx2);
    };
    AddAtLevel(
        cases, LevelMapOp(r.inputDepth, r.outputDepth, products),
        {.subject = "level_map",
         .variant = Describe(
             {{"depth", r.inputDepth}, {"white", r.inputWhite}, {"to depth", r.outputDepth}, {"white", r.outputWhite}}),
         .level = level,
         .setUp = setUp,
         .operands = SameWidth(r.inputDepth, r.outputDepth)});
  }
}

void AddLevelMaps(Cases& cases) {
  // From the largest map that a request makes, limited 9 bits into full 16, to the smallest, full 16 into limited 8.
  for (const auto& request : RangeScaleRequests({8, 9, 10, 12, 15, 16}, {8, 9, 10, 15, 16})) {
    AddLevelMap(cases, request, LevelMapProducts::Exact);
  }
  // Exact products hold any levels, also those of a multiplier above 2^shift that no format has.
  AddLevelMap(cases, {0, 100, 10, 0, 255, 8}, LevelMapProducts::Exact);
  AddLevelMap(cases, {0, 100, 10, 0, 65535, 16}, LevelMapProducts::Exact);
  // Narrow products only match the rows on maps that they can hold.
  for (const RangeScaleRequest& request : {RangeScaleRequest{16, 235, 8, 0, 255, 8},
                                           {0, 255, 8, 0, 1023, 10},
                                           {0, 1023, 10, 16, 235, 8},
                                           {256, 3775, 12, 64, 943, 10}}) {
    AddLevelMap(cases, request, LevelMapProducts::Narrow);
  }
}

// The float kernels add the half to the first product where the rows add it to the sum, so the two round apart only
// where the sum lies within a float's rounding of their sizes from a half: by one code, unless colour values near
// singular make the terms large and they nearly cancel.
Difference SummedInAnotherOrder() {
  return {.bound = [](const void* block, const Triple& in, const Triple& /*out*/) {
    const auto& params = *static_cast<const MatrixStageRowParams*>(block);
    Triple allowed;
    for (int a = 0; a < kColourComponents; ++a) {
      double sum = params.offset[a];
      double size = std::abs(sum) + 0.5;
      for (int b = 0; b < kColourComponents; ++b) {
        const double term = params.coefficients[a][b] * (in[b] - params.offset[b]);
        sum += term;
        size += std::abs(term);
      }
      allowed[a] = CodesApart(sum, kFloatRounding * size, params.minimum[a], params.maximum[a]);
    }
    return allowed;
  }};
}

// Planes of the matrix's depth, which the bound reads as one colour.
auto ColourPlanes(int32_t depth) {
  return [=](int32_t count) {
    const RowShape plane{count * (IsDeep(depth) ? 2 : 1), kPlanarYuv444[depth]};
    return Operands{std::vector(kColourComponents, plane), std::vector(kColourComponents, plane)};
  };
}

void AddColourMatrices(Cases& cases) {
  static const FrameDescriptor bt709 = Colourimetry();
  struct Colourimetries {
    FrameDescriptor from, to;
  };
  // The same white, another white, coefficients near the fixed lane's limit, and ones that barely show. Then a
  // destination white just off D65, whose term of luma into V at 16 bits is 0 below 2^15 and -1 near 2^16: luma may
  // pass unmultiplied only where it does so at every code.
  static const std::array pairs{
      Colourimetries{WithLumaWeights(0.299F, 0.114F), bt709},
      Colourimetries{WithPrimaries({0.68F, 0.32F, 0.265F, 0.69F, 0.15F, 0.06F, 0.314F, 0.351F}), bt709},
      Colourimetries{WithLumaWeights(0.5F, 0.485F), bt709}, Colourimetries{WithLumaWeights(0.21261F, 0.07221F), bt709},
      Colourimetries{bt709, WithPrimaries({0.64F, 0.33F, 0.3F, 0.6F, 0.15F, 0.06F, 0.312702F, 0.329F})}};
  for (int32_t pair = 0; pair < std::ssize(pairs); ++pair) {
    for (const Format planes : {Format::YV24, Format::R24P, Format::W409, Format::W416, Format::R48P}) {
      for (const Lane lane : {Lane::Fixed, Lane::Float}) {
        const auto& [from, to] = pairs[pair];
        const MatrixStageRequest request = MatrixRequest(planes, from, to, lane, planes == Format::W416);
        Add(cases, AtDepth(kOpColourMatrix, request.depth),
            {.subject = "colour_matrix",
             .variant = Describe({{"colourimetries", pair}, {"format", static_cast<int32_t>(planes)}}),
             .lane = lane,
             .setUp = SetUpWith(SetupMatrixStage, request),
             .operands = ColourPlanes(request.depth),
             .allowed = lane == Lane::Float ? SummedInAnotherOrder() : Difference{}});
      }
    }
  }
}

// The colour values at the edges of the lanes, on the source side: the YUV side's into YUV planes, and the other side's
// primaries into RGB planes where they are not BT.709's. A fixed-point request that gives way runs the float lane, as
// the float request does, and adds nothing.
void AddColourMatrixEdges(Cases& cases) {
  static const FrameDescriptor to = Colourimetry();
  for (const ColourEdge& edge : ColourEdges()) {
    const bool otherPrimaries = !std::ranges::equal(edge.other.customPrimaries, to.customPrimaries);
    for (const Format planes : {Format::YV24, Format::R24P, Format::W409, Format::W416, Format::R48P}) {
      const bool yuv = DescriptionOf(planes).family == Family::Yuv;
      if (!yuv && !otherPrimaries) continue;
      for (const Lane lane : {Lane::Fixed, Lane::Float}) {
        const MatrixStageRequest request =
            MatrixRequest(planes, yuv ? edge.yuv : edge.other, to, lane, planes == Format::W416);
        OwnedNode node;
        if (SetupMatrixStage(node, kSystemAllocator, request) != Status::Ok) {
          throw std::runtime_error("the colour matrix takes colour values at the edge: " + edge.name);
        }
        if (node.lane != lane) continue;
        Add(cases, AtDepth(kOpColourMatrix, request.depth),
            {.subject = "colour_matrix",
             .variant = edge.name + ", " + Describe({{"format", static_cast<int32_t>(planes)}}),
             .lane = lane,
             .setUp = SetUpWith(SetupMatrixStage, request),
             .operands = ColourPlanes(request.depth),
             .allowed = lane == Lane::Float ? SummedInAnotherOrder() : Difference{}});
      }
    }
  }
}

// A matrix with its offsets at 8 bits, stated as no pair of colourimetries would give it.
struct StatedMatrix {
  Matrix coefficients;
  Colour<int32_t> offset;
};

// Every plane has an offset of its own, so that a kernel that takes another plane's shows. Luma that passes through
// has none, as in every YUV matrix.
constexpr Colour<int32_t> kOwnOffsets{16, 128, 200};
constexpr Colour<int32_t> kOwnChromaOffsets{0, 128, 200};

const StatedMatrix kStatedMatrices[] = {
    // Each term alone, so that a coefficient put to another input or output shows.
    {{{{1.25F, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, kOwnOffsets},
    {{{{0, 0.75F, 0}, {0, 0, 0}, {0, 0, 0}}}, kOwnOffsets},
    {{{{0, 0, 0.75F}, {0, 0, 0}, {0, 0, 0}}}, kOwnOffsets},
    {{{{0, 0, 0}, {0.75F, 0, 0}, {0, 0, 0}}}, kOwnOffsets},
    {{{{0, 0, 0}, {0, 1.25F, 0}, {0, 0, 0}}}, kOwnOffsets},
    {{{{0, 0, 0}, {0, 0, 0.75F}, {0, 0, 0}}}, kOwnOffsets},
    {{{{0, 0, 0}, {0, 0, 0}, {0.75F, 0, 0}}}, kOwnOffsets},
    {{{{0, 0, 0}, {0, 0, 0}, {0, 0.75F, 0}}}, kOwnOffsets},
    {{{{0, 0, 0}, {0, 0, 0}, {0, 0, 1.25F}}}, kOwnOffsets},
    // All nine at once, of both signs.
    {{{{0.9F, -0.3F, 0.45F}, {0.2F, 1.1F, -0.6F}, {-0.35F, 0.15F, 0.8F}}}, kOwnOffsets},
    // Luma that only passes through, which the kernels may add unmultiplied, and luma that also feeds one chroma row.
    {{{{1, 0.3F, -0.2F}, {0, 0.9F, 0.1F}, {0, -0.25F, 1.05F}}}, kOwnChromaOffsets},
    {{{{1, 0.3F, -0.2F}, {0.1F, 0.9F, 0.1F}, {0, -0.25F, 1.05F}}}, kOwnChromaOffsets},
    {{{{1, 0.3F, -0.2F}, {0, 0.9F, 0.1F}, {-0.1F, -0.25F, 1.05F}}}, kOwnChromaOffsets},
    // Chroma that passes into luma, which is not luma passing.
    {{{{0.5F, 1, 0}, {0.3F, 0, 0.9F}, {-0.2F, 0, 1.1F}}}, kOwnChromaOffsets},
    {{{{0.5F, 0, 1}, {0.3F, 0.9F, 0}, {-0.2F, 1.1F, 0}}}, kOwnChromaOffsets},
};

// As the stage's own set-up does it, from the matrix on.
Status SetupStatedMatrix(StageNode& node, const StatedMatrix& matrix, int32_t depth, Lane lane) {
  KRV_TRY(InitStageNode(node, kSystemAllocator, {.lane = Lane::Float}));
  auto* params = AttachParams<MatrixStageRowParams>(node.tailPass, kSystemAllocator);
  if (params == nullptr) return Status::OutOfMemory;
  for (int a = 0; a < kColourComponents; ++a) {
    params->offset[a] = matrix.offset[a] << (depth - kMinDepth);
    params->minimum[a] = 0;
    params->maximum[a] = MaxCode(depth);
  }
  params->coefficients = matrix.coefficients;
  params->depth = depth;
  params->fixed = MatrixToFixedPoint(params->coefficients, depth);
  ChooseMatrixLane(node, *params, lane == Lane::Float);
  return AttachMatrixKernelParams(node, kSystemAllocator, *params);
}

void AddStatedMatrices(Cases& cases) {
  for (int32_t index = 0; index < std::ssize(kStatedMatrices); ++index) {
    for (const int32_t depth : {kMinDepth, kMaxDepth}) {
      for (const Lane lane : {Lane::Fixed, Lane::Float}) {
        const auto setUp = [=](StageNode& node, int32_t /*count*/) {
          return SetupStatedMatrix(node, kStatedMatrices[index], depth, lane);
        };
        Add(cases, AtDepth(kOpColourMatrix, depth),
            {.subject = "colour_matrix",
             .variant = Describe({{"stated", index}, {"depth", depth}}),
             .lane = lane,
             .setUp = setUp,
             .operands = ColourPlanes(depth),
             .allowed = lane == Lane::Float ? SummedInAnotherOrder() : Difference{}});
      }
    }
  }
}

void AddBrightnessAndSharpen(Cases& cases, int32_t depth) {
  for (const int32_t value : {-7, -100, 1, 100}) {
    Add(cases, AtDepth(kOpBrightness, depth),
        {.subject = "brightness",
         .variant = Describe({{"depth", depth}, {"value", value}}),
         .setUp = SetUpWith(SetupBrightnessStage, {value, depth}),
         .operands = SameWidth(depth, depth)});
  }
  for (const int32_t strength : {9, -100, 300}) {
    AddEveryPhase(cases, AtDepth(kOpSharpen, depth), depth,
                  {.subject = "sharpen",
                   .variant = Describe({{"depth", depth}, {"strength", strength}}),
                   .setUp = SetUpWith(SetupSharpenStage, {strength, depth})});
  }
}

// Ten bits get the levels of limited range, so that both clamps bite. The other depths use all of their lanes.
FilterOutput LevelsOf(int32_t depth) {
  return depth == 10 ? FilterOutput{0, 64, 960} : FilterOutput{0, 0, MaxCode(depth)};
}

void AddChromaStages(Cases& cases, ResampleStageRequest request) {
  const auto variant = [&] {
    return Describe({{"depth", request.depth},
                     {"factor", request.inputFactor},
                     {"to", request.outputFactor},
                     {"custom siting", request.customSiting},
                     {"mode", static_cast<int32_t>(request.mode)}});
  };
  if (request.inputFactor != request.outputFactor) {
    const Resampling way = request.inputFactor > request.outputFactor ? Resampling::Up : Resampling::Down;
    Add(cases, ChromaOp(Direction::Horizontal, request),
        {.subject = "horizontal_chroma",
         .variant = variant(),
         .setUp = SetUpWith(SetupHorizontalChromaStage, request),
         .operands = Resampled(request.depth, way, std::max(request.inputFactor, request.outputFactor))});
  }
  for (const uint32_t mode : {kVerticalModePlain, kVerticalModeBlur, kVerticalModeOddField}) {
    request.mode = mode;
    const KernelCase vertical{
        .subject = "vertical_chroma", .variant = variant(), .setUp = SetUpWith(SetupVerticalChromaStage, request)};
    AddEveryPhase(cases, ChromaOp(Direction::Vertical, request), request.depth, vertical);
    if (mode != kVerticalModeBlur || request.inputFactor != request.outputFactor) continue;
    // The filter of ratio 1 stands under the other tap codes too.
    for (const TapCode code : {TapCode::Pick, TapCode::Average, TapCode::ThreeTaps}) {
      AddEveryPhase(cases, ResampleOp(Direction::Vertical, Resampling::Up, 1, request.depth, code), request.depth,
                    vertical);
    }
  }
}

void AddChromaFilters(Cases& cases, int32_t depth) {
  for (const auto& [inputFactor, outputFactor] : {std::pair{1, 1}, {2, 1}, {4, 1}, {1, 2}, {1, 4}}) {
    // The custom sitings give lopsided taps, in which no two can change places unseen.
    for (const bool customSiting : {false, true}) {
      AddChromaStages(cases, {.inputFactor = inputFactor,
                              .outputFactor = outputFactor,
                              .sourceSiting = 0.2F,
                              .destinationSiting = 0.05F,
                              .window = WindowLanczos3,
                              .depth = depth,
                              .minimum = LevelsOf(depth).minimum,
                              .maximum = LevelsOf(depth).maximum,
                              .mode = kVerticalModePlain,
                              .separateFields = false,
                              .customSiting = customSiting});
    }
  }
}

void AddSimpleResampling(Cases& cases) {
  const auto noBlocks = [](StageNode& /*node*/, int32_t /*count*/) { return Status::Ok; };
  for (const Resampling way : {Resampling::Down, Resampling::Up}) {
    for (const int32_t ratio : {2, 4}) {
      for (const TapCode code : {TapCode::Pick, TapCode::Average}) {
        const bool picks = code == TapCode::Pick;
        const std::string name = picks ? "pick" : "average";
        Add(cases, ResampleOp(Direction::Vertical, way, ratio, kMinDepth, code),
            {.subject = "vertical_" + name,
             .setUp = noBlocks,
             .operands = SameWidth(kMinDepth, kMinDepth, picks ? 1 : 2)});
        if (way == Resampling::Up && !picks) continue;
        Add(cases, ResampleOp(Direction::Horizontal, way, ratio, kMinDepth, code),
            {.subject = "horizontal_" + name, .setUp = noBlocks, .operands = Resampled(kMinDepth, way, ratio)});
      }
    }
  }
}

// Near 4:1 the sums are largest. A row whose outputs are no multiple of `out` has a cycle as long as itself.
void AddScalers(Cases& cases, int32_t depth) {
  const FilterOutput levels = LevelsOf(depth);
  for (const auto& ratio : {std::pair{3, 2}, {2, 3}, {2, 1}, {27, 7}, {10, 1}, {1, 9}}) {
    const int32_t in = ratio.first, out = ratio.second;
    const std::string variant = Describe({{"depth", depth}, {"size", in}, {"to", out}});
    AddEveryPhase(
        cases, AtDepth(kOpScalerVertical, depth), depth,
        {.subject = "vertical_scaler",
         .variant = variant,
         .setUp = SetUpWith(SetupVerticalScalerStage, {in, out, depth, levels.minimum, levels.maximum, false})});

    const auto inputs = [=](int32_t outputs) { return (outputs * in + out - 1) / out; };
    const auto setUp = [=](StageNode& node, int32_t count) {
      return SetupHorizontalScalerStage(node, kSystemAllocator,
                                        {inputs(count), count, depth, levels.minimum, levels.maximum, false});
    };
    Add(cases, AtDepth(kOpScalerHorizontal, depth),
        {.subject = "horizontal_scaler", .variant = variant, .setUp = setUp, .operands = [=](int32_t count) {
           return Operands{RowsOf(1, depth, inputs(count)), RowsOf(1, depth, count)};
         }});
  }
}

}  // namespace

std::vector<KernelCase> OperationCases() {
  Cases cases;
  AddLevelMaps(cases);
  AddColourMatrices(cases);
  AddColourMatrixEdges(cases);
  AddStatedMatrices(cases);
  AddSimpleResampling(cases);
  for (const int32_t depth : {8, 10, 16}) {
    AddBrightnessAndSharpen(cases, depth);
    AddChromaFilters(cases, depth);
    AddScalers(cases, depth);
  }
  return cases;
}

}  // namespace krv::test
