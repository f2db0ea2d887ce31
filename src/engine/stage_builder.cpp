/*
 * Turns the steps of a plan into stages that are ready to run. BuildStages gives each step a
 * short-lived builder, which sees the picture as it is before and after that step. A switch on the
 * node's kind picks a set-up method, which leaves the step's table entry in `entry_` and passes on
 * a request filled from both images. Build then binds kernels from that entry, so a set-up that
 * succeeds without one still ends as Unsupported.
 */
#include "engine/stage_builder.h"

#include <algorithm>

#include "engine/conversion_stage.h"
#include "engine/kernel_binder.h"
#include "ops/op_id.h"
#include "ops/operations.h"

namespace krv {
namespace {

constexpr int32_t kSharpenGain = 3;  // softening has none

// These are the kinds that receive `verticalMode` in SetUp, and the two lists must agree. A
// vertical kind missing here would leave the mode in place, and an earlier step on the same plane
// would filter with it again.
constexpr bool IsVerticalChroma(StageKind kind) {
  return kind == StageKind::VerticalChromaUp || kind == StageKind::VerticalChromaDown ||
         kind == StageKind::VerticalFilter;
}

class StageBuilder {
 public:
  // A plan of n steps has n + 1 images, so step 0 goes from image 0 to image 1. Members are
  // initialised in the order of their declaration: `plane_` reads `images_` and `depth_` reads
  // both, so those three must stay in that order.
  StageBuilder(StageNode& node, const PipelineSources& sources, int step)
      : node_(node),
        sources_(sources),
        request_(sources.request),
        options_(sources.request.options),
        allocator_(sources.allocator),
        images_{sources.plan.steps[step], sources.plan.images[step], sources.plan.images[step + 1]},
        plane_(images_.Plane()),
        depth_(images_.input.bits[plane_]) {}

  // `verticalMode` is the filter mode that falls to this step, should it resample chroma vertically.
  Status Build(uint32_t verticalMode) {
    KRV_TRY(SetUp(verticalMode));
    // The scalers, for one, do not look at the entry they chose, so a failed lookup is caught
    // here, before the entry is dereferenced.
    if (entry_ == nullptr) return Status::Unsupported;
    BindStageKernels(node_, FillKernelBinding(*entry_, images_, options_), allocator_.release);
    return Status::Ok;
  }

 private:
  Status SetUp(uint32_t verticalMode) {
    switch (node_.kind) {
      case StageKind::Convert:
        return SetUpConversion();
      case StageKind::Matrix:
        return SetUpMatrix();
      case StageKind::Brightness:
        return SetUpBrightness();
      case StageKind::Sharpen:
        return SetUpSharpen();
      case StageKind::Overlay:
        return SetUpOverlay();
      case StageKind::VerticalChromaUp:
      case StageKind::VerticalChromaDown:
      case StageKind::VerticalFilter:
        return SetUpChroma(Direction::Vertical, verticalMode);
      case StageKind::HorizontalChromaUp:
      case StageKind::HorizontalChromaDown:
        return SetUpChroma(Direction::Horizontal, kVerticalModePlain);
      case StageKind::HorizontalScaler:
        Use(AtDepth(kOpScalerHorizontal, depth_));
        return SetupHorizontalScalerStage(node_, allocator_, ScalerRequest(PlaneSamples));
      case StageKind::VerticalScaler:
        Use(AtDepth(kOpScalerVertical, depth_));
        return SetupVerticalScalerStage(node_, allocator_, ScalerRequest(PlaneRows));
      case StageKind::Widen:
      case StageKind::RangeMap:
        return SetUpLevelMap();
      case StageKind::Copy:
        Use(kOpRowCopy);
        return SetupCopyStage(node_, allocator_, images_.input.groupBytes[plane_].bytes);
      case StageKind::LineSwap:
        Use(kOpRowCopy);
        return SetupLineSwapStage(node_, allocator_, images_.input.groupBytes[plane_].bytes);
      case StageKind::None:
        break;
    }
    return Status::Unsupported;
  }

  void Use(OpId op) { entry_ = sources_.table.Find(op); }

  Status SetUpConversion() {
    const auto& [step, input, output] = images_;
    // A conversion is looked up by its pair of formats, not by an operation. The test follows at
    // once because the request below reads `forceFloat` from the entry.
    entry_ = sources_.table.Find(FormatOf(input), FormatOf(output));
    if (entry_ == nullptr) return Status::Unsupported;
    // Float samples stand for codes of the other side, so depth and levels come from the integer
    // side. With float output that is the input; otherwise it is the output, also when both sides
    // are integers.
    const FormatDescription& levels = output.isFloat ? input : output;
    return SetupConversionStage(node_, allocator_,
                                {.sourceFamily = input.family,
                                 .destinationFamily = output.family,
                                 .sourceFormatId = FormatOf(input),
                                 .destinationFormatId = FormatOf(output),
                                 .sourceDescriptor = &request_.source,
                                 .destinationDescriptor = &request_.destination,
                                 .useFloat = HasFlag(options_, KRV_preferFloat) || entry_->forceFloat,
                                 .depth = levels.bits[0],
                                 .black = levels.black,
                                 .white = levels.white,
                                 .transferTables = &sources_.transferTables,
                                 .xyzRgbCurve = options_.xyzRgbCurve,
                                 .whiteLuminanceMode = options_.whiteLuminanceMode,
                                 .whiteLuminance = options_.whiteLuminance});
  }

  Status SetUpMatrix() {
    Use(AtDepth(kOpColourMatrix, depth_));
    return SetupMatrixStage(node_, allocator_,
                            {.family = images_.input.family,
                             .source = &request_.source,
                             .destination = &request_.destination,
                             .depth = depth_,
                             .componentCode = images_.input.componentCode,
                             .minimum = images_.output.black,
                             .maximum = images_.output.white,
                             .useFloat = HasFlag(options_, KRV_preferFloat)});
  }

  Status SetUpBrightness() {
    Use(AtDepth(kOpBrightness, depth_));
    const int32_t value = std::clamp(options_.brightness, -kFullAdjustment, kFullAdjustment);
    return SetupBrightnessStage(node_, allocator_, {.value = value, .depth = depth_});
  }

  Status SetUpSharpen() {
    Use(AtDepth(kOpSharpen, depth_));
    // The clamp comes before the gain, so the strength runs from -kFullAdjustment to three times
    // kFullAdjustment. Within those limits a request of 20 gives 60, while one of -20 stays -20.
    const int32_t value = std::clamp(options_.sharpen, -kFullAdjustment, kFullAdjustment);
    return SetupSharpenStage(node_, allocator_,
                             {.strength = value > 0 ? value * kSharpenGain : value, .depth = depth_});
  }

  Status SetUpOverlay() {
    Use(AtDepth(kOpOverlay, depth_));
    // `draw` is true only on a plane coded as Y. In a semi-planar picture plane 0 qualifies and
    // the pair plane does not; a packed plane has the code Packed and does not either.
    return SetupOverlayStage(node_, allocator_,
                             {.node = &node_,
                              .overlays = options_.overlays,
                              .depth = depth_,
                              .draw = images_.input.componentCode[plane_] == Component::Y,
                              .subsampling = images_.input.subsampling[plane_],
                              .fields = SeparatesFields()});
  }

  Status SetUpChroma(Direction direction, uint32_t mode) {
    // The factors are taken along one axis from the images on both sides. Going from 4:2:0 to
    // 4:2:2, chroma has factors 2 and 1 vertically, but 2 and 2 horizontally.
    const ResampleStageRequest request{.inputFactor = images_.input.subsampling[plane_].Along(direction),
                                       .outputFactor = images_.output.subsampling[plane_].Along(direction),
                                       .sourceSiting = Siting(request_.source, direction),
                                       .destinationSiting = Siting(request_.destination, direction),
                                       .window = request_.windowFunction,
                                       .depth = depth_,
                                       .minimum = images_.output.black[plane_],
                                       .maximum = images_.output.white[plane_],
                                       .mode = mode,
                                       .separateFields = SeparatesFields(),
                                       .customSiting = HasFlag(options_, KRV_customSiting)};
    Use(ChromaOp(direction, request));
    return direction == Direction::Vertical ? SetupVerticalChromaStage(node_, allocator_, request)
                                            : SetupHorizontalChromaStage(node_, allocator_, request);
  }

  Status SetUpLevelMap() {
    const auto& [step, input, output] = images_;
    Use(LevelMapOp(depth_, output.bits[plane_], LevelMapProducts::Exact));
    // BestKernelLevel below dereferences the entry, so this cannot wait for the test in Build.
    if (entry_ == nullptr) return Status::Unsupported;
    return SetupRangeScaleStage(node_, allocator_,
                                {.inputBlack = input.black[plane_],
                                 .inputWhite = input.white[plane_],
                                 .inputDepth = depth_,
                                 .outputBlack = output.black[plane_],
                                 .outputWhite = output.white[plane_],
                                 .outputDepth = output.bits[plane_],
                                 .chroma = HasChromaLevels(output, plane_)},
                                BestKernelLevel(*entry_, Lane::Direct, options_) == KernelLevel::Avx2);
  }

  // The function passed in chooses the axis: PlaneSamples gives row lengths and PlaneRows gives
  // row counts, both after subsampling. For 4:2:0 chroma of a 1920 by 1080 picture these are 960
  // and 540.
  ScalerStageRequest ScalerRequest(int32_t (*size)(const FormatDescription&, int)) const {
    return {.inputSize = size(images_.input, plane_),
            .outputSize = size(images_.output, plane_),
            .depth = depth_,
            .minimum = images_.output.black[plane_],
            .maximum = images_.output.white[plane_],
            .separateFields = SeparatesFields()};
  }

  float Siting(const FrameDescriptor& frame, Direction direction) const {
    // The input's component code decides for both frames, so a step never pairs a luma siting with
    // a chroma one. The direction is the array index: vertical 0, horizontal 1.
    const float* siting = IsChroma(images_.input.componentCode[plane_]) ? frame.chromaSiting : frame.lumaSiting;
    return siting[static_cast<int>(direction)];
  }

  bool SeparatesFields() const { return krv::SeparatesFields(request_.source, options_); }

  StageNode& node_;
  const PipelineSources& sources_;
  const CachedRequest& request_;
  const TransformOptions& options_;
  const Allocator& allocator_;
  const StepImages images_;
  const int plane_;
  const int32_t depth_;
  const ConversionEntry* entry_ = nullptr;
};

}  // namespace

// Goes from the last step to the first, because only a plane's last vertical chroma step takes the filter mode.
Status BuildStages(std::span<StageNode> nodes, const PipelineSources& sources) {
  PerPlane<uint32_t> verticalModes;
  verticalModes.fill(sources.request.options.verticalFilterMode);
  for (int k = sources.plan.stepCount - 1; k >= 0; --k) {
    uint32_t& mode = verticalModes[sources.plan.steps[k].inputPlanes[0]];
    KRV_TRY(StageBuilder(nodes[k], sources, k).Build(mode));
    // With vertical chroma steps 2 and 5 on one plane, step 5 is met first and takes the requested
    // mode, after which step 2 gets the plain one. `mode` is a reference, so this writes the
    // plane's slot.
    if (IsVerticalChroma(nodes[k].kind)) mode = kVerticalModePlain;
  }
  return Status::Ok;
}

}  // namespace krv
