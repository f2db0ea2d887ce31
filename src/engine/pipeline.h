// Builds the stage graph of every band from the cached request, and takes it down again.
#pragma once

#include "base/status.h"
#include "engine/context.h"

namespace krv {

// Cuts the destination into `threadsInUse` bands. After a failure the pipelines are fit only for TeardownPipeline.
Status BuildBandPipelines(ConverterContext& context);

void TeardownPipeline(ConverterContext& context);

}  // namespace krv
