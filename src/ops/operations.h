// What the engine sees of the operations: a request record and a set-up for each kind of stage.
//
// A set-up initialises the node and attaches its parameter blocks. It returns OutOfMemory when an allocation fails;
// what it has attached by then goes with the node.
#pragma once

#include <cstdint>

#include "base/aligned_memory.h"
#include "base/status.h"
#include "colour/windows.h"
#include "format/format_description.h"
#include "krv.h"
#include "stage/conversion_table.h"
#include "stage/stage_node.h"

namespace krv {

// Fills the OpBank.
void RegisterOperations(ConversionTable& table);

// A black level above 0 marks a limited range.
struct RangeScaleRequest {
  int32_t inputBlack;
  int32_t inputWhite;
  int32_t inputDepth;
  int32_t outputBlack;
  int32_t outputWhite;
  int32_t outputDepth;
  bool chroma = false;  // the plane has a neutral value, which a change of range keeps in its place
};

// With `useAvx2` the SIMD block takes the form that the AVX2 kernel reads.
Status SetupRangeScaleStage(StageNode& node, const Allocator& allocator, const RangeScaleRequest& request,
                            bool useAvx2);

struct MatrixStageRequest {
  Family family;  // of the planes that the stage converts
  const FrameDescriptor* source;
  const FrameDescriptor* destination;
  int32_t depth;
  PerPlane<Component> componentCode;
  PerPlane<int32_t> minimum;
  PerPlane<int32_t> maximum;
  bool useFloat;
};

// InvalidArgument when the matrix is singular or not finite. Leaves the lane that it chose in the node.
Status SetupMatrixStage(StageNode& node, const Allocator& allocator, const MatrixStageRequest& request);

// The most that a host can ask of brightness and sharpening, either way.
inline constexpr int32_t kFullAdjustment = 100;

struct BrightnessRequest {
  int32_t value;  // -100 to 100
  int32_t depth;
};

Status SetupBrightnessStage(StageNode& node, const Allocator& allocator, const BrightnessRequest& request);

struct SharpenRequest {
  int32_t strength;  // -100 to 300
  int32_t depth;
};

Status SetupSharpenStage(StageNode& node, const Allocator& allocator, const SharpenRequest& request);

// Serves as the stage's parameter block too. The list is read anew for every row.
struct OverlayParams {
  const StageNode* node;  // tells the row which one it is making
  const OverlayBitmap* overlays;
  int32_t depth;
  bool draw;  // the plane is luma
  Subsampling subsampling;
  bool fields;  // each field of an interlaced picture is drawn on as a picture of its own
};

Status SetupOverlayStage(StageNode& node, const Allocator& allocator, const OverlayParams& request);

// Values of TransformOptions::verticalFilterMode; any other is a filter like Plain.
inline constexpr uint32_t kVerticalModePlain = 0;
inline constexpr uint32_t kVerticalModeBlur = 1;
inline constexpr uint32_t kVerticalModeEvenField = 2;
inline constexpr uint32_t kVerticalModeOddField = 3;

// Factors and sitings are those along the stage's direction.
struct ResampleStageRequest {
  int32_t inputFactor;
  int32_t outputFactor;
  float sourceSiting;
  float destinationSiting;
  WindowFunction window;
  int32_t depth;
  int32_t minimum;
  int32_t maximum;
  uint32_t mode;        // plain in a horizontal stage
  bool separateFields;  // only in a vertical stage of plain mode
  bool customSiting;
};

// The operation that serves a chroma stage.
OpId ChromaOp(Direction direction, const ResampleStageRequest& request);

Status SetupVerticalChromaStage(StageNode& node, const Allocator& allocator, const ResampleStageRequest& request);

// The routines' count is that of the input samples, which need not be a multiple of the ratio.
Status SetupHorizontalChromaStage(StageNode& node, const Allocator& allocator, const ResampleStageRequest& request);

// Sizes are the plane's samples or rows along the stage's direction, from 1 to 2^30.
struct ScalerStageRequest {
  int32_t inputSize;
  int32_t outputSize;
  int32_t depth;
  int32_t minimum;
  int32_t maximum;
  bool separateFields;  // vertical only
};

Status SetupHorizontalScalerStage(StageNode& node, const Allocator& allocator, const ScalerStageRequest& request);
Status SetupVerticalScalerStage(StageNode& node, const Allocator& allocator, const ScalerStageRequest& request);

}  // namespace krv
