// How many threads a request gets, and the records and the pool that they need.
#pragma once

#include <cstdint>

#include "base/status.h"
#include "engine/context.h"

namespace krv {

int32_t ChooseThreadCount(const CachedRequest& request, int32_t threadLimit);

// Provides areas, events, task records and a pool for so many bands. The context must have no pipeline.
Status PrepareThreads(ConverterContext& context, int32_t count);

// Frees the records and stops the library's own pool.
void ReleaseThreads(ConverterContext& context);

// Runs the first band on the calling thread and the others on the pool, and waits for all.
Status RunBands(ConverterContext& context);

}  // namespace krv
