/*
 * Takes one frame from the host's descriptors through to the run of the bands. ExecuteTransform
 * normalises the request and compares it with the one cached in the context. A changed request, or
 * an error left from before, tears the pipelines down and builds them anew; otherwise the existing
 * ones serve again.
 */
#include "engine/transform.h"

#include <algorithm>

#include "engine/bands.h"
#include "engine/border.h"
#include "engine/pipeline.h"
#include "engine/plan_buffers.h"
#include "engine/request.h"

namespace krv {
namespace {

// Makes each plane start at its last row and run upwards. With 1080 rows and a stride of 1920, the
// pointer moves 1079 * 1920 = 2071680 bytes and the stride becomes -1920, so the offset must be
// taken before the sign changes.
void Flip(FrameDescriptor& frame, const FormatDescription& format) {
  for (int p = 0; p < format.planeCount; ++p) {
    frame.plane[p] = static_cast<uint8_t*>(frame.plane[p]) + (PlaneRows(format, p) - 1) * ptrdiff_t{frame.stride[p]};
    frame.stride[p] = -frame.stride[p];
  }
}

Status Rebuild(ConverterContext& context, const HostRequest& request) {
  TeardownPipeline(context);
  CachedRequest& cached = context.cached;
  cached = {.options = request.options,
            .source = request.source,
            .destination = request.destination,
            .sourceFormat = request.sourceFormat,
            .destinationFormat = request.destinationFormat,
            .windowFunction = SelectWindow(request.options.window)};

  // The border must come before the flip: Flip counts rows from the plane heights, which
  // SetPictureSize has just taken from the destination's descriptor.
  if (HasBorder(cached.options)) {
    ApplyDestinationBorder(cached.options, cached.destinationFormat, cached.destination);
    SetPictureSize(cached.destinationFormat, cached.destination);
  }
  if (cached.options.flip != 0) Flip(cached.destination, cached.destinationFormat);

  KRV_TRY(PrepareThreads(context, ChooseThreadCount(cached, context.threadLimit)));
  return BuildBandPipelines(context);
}

void Reuse(ConverterContext& context, const HostRequest& request) {
  std::copy_n(request.source.plane, kMaxPlanes, context.cached.source.plane);
  std::copy_n(request.destination.plane, kMaxPlanes, context.cached.destination.plane);
  for (ThreadArea& area : context.Areas()) UpdatePlaneSlots(area, context.cached);
}

}  // namespace

Status ExecuteTransform(ConverterContext& context, FrameDescriptor* destination, FrameDescriptor* source,
                        TransformOptions* options) {
  if (destination == nullptr || source == nullptr || options == nullptr) return Status::InvalidArgument;
  HostRequest request{*destination, *source, *options};
  KRV_TRY(NormalizeRequest(request, context.features));

  if (context.lastError != Status::Ok || RequestChanged(request, context.cached)) {
    KRV_TRY(Rebuild(context, request));
  } else {
    Reuse(context, request);
  }
  return RunBands(context);
}

}  // namespace krv
