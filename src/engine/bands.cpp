/*
 * Divides a request among threads, one band each. ChooseThreadCount picks the number,
 * PrepareThreads fits the records and the pool to it, and RunBands then uses both through the
 * shared context. The first band runs on the caller, so there is one event and one task record
 * fewer than there are areas. Records are kept for later requests and replaced only when more are
 * needed.
 */
#include "engine/bands.h"

#include <algorithm>
#include <utility>

#include "engine/runner.h"
#include "threads/pool_glue.h"

namespace krv {
namespace {

void ReleaseRecords(ConverterContext& context) {
  const ReleaseFunction release = context.allocator.release;
  AlignedFree(release, std::exchange(context.areas, nullptr));
  // The number of events comes from areasAllocated, so that is reset last.
  DestroyCompletionEvents(release, std::exchange(context.completionEvents, nullptr), context.areasAllocated - 1);
  FreeTaskRecords(release, std::exchange(context.tasks, nullptr));
  context.areasAllocated = 0;
}

Status GrowRecords(ConverterContext& context, int32_t count) {
  if (count <= context.areasAllocated) return Status::Ok;
  ReleaseRecords(context);
  // Set before anything is allocated, so that ReleaseRecords knows the number of events if a later
  // step fails.
  context.areasAllocated = count;
  context.areas = AllocateRecords<ThreadArea>(context.allocator.allocate, count);
  if (context.areas != nullptr) context.completionEvents = CreateCompletionEvents(context.allocator, count - 1);
  if (context.completionEvents != nullptr) context.tasks = AllocTaskRecords(context.allocator.allocate, count - 1);
  // Each step runs only if the one before succeeded, so the last pointer speaks for all. A single
  // band needs no events or tasks, and there only the areas count.
  if (count == 1 ? context.areas != nullptr : context.tasks != nullptr) return Status::Ok;
  ReleaseRecords(context);
  return Status::OutOfMemory;
}

// A pool of the host is merely forgotten; only the library's own is released.
void DropPool(ConverterContext& context) {
  if (context.ownsPool) ReleaseWorkerPool(context.pool);
  context.pool = nullptr;
  context.ownsPool = false;
}

// The library's own workers stay for as long as requests ask for the same number of them.
Status ChoosePool(ConverterContext& context, int32_t workers) {
  auto* hostPool = static_cast<IThreadPool*>(context.cached.options.threadPool);
  if (context.ownsPool && hostPool == nullptr && context.pool->GetThreadCount() == workers) return Status::Ok;
  DropPool(context);
  if (hostPool != nullptr || workers == 0) {
    context.pool = hostPool;
    return Status::Ok;
  }
  context.pool = CreateWorkerPool(context.allocator, workers, context.threadLimit);
  context.ownsPool = context.pool != nullptr;
  return context.ownsPool ? Status::Ok : Status::OutOfMemory;
}

}  // namespace

int32_t ChooseThreadCount(const CachedRequest& request, int32_t threadLimit) {
  const TransformOptions& options = request.options;
  if (HasFlag(options, KRV_singleThread)) return 1;
  const int32_t sourceRows = request.sourceFormat.planeHeight[0];
  const int32_t rows = request.destinationFormat.planeHeight[0];
  int32_t count =
      std::min({options.threads >= 1 ? options.threads : threadLimit, kMaxThreads, rows / kBandRowMultiple});
  // With fewer source rows than destination rows, the source sets a tighter limit, which can be 0
  // or -1 for a small picture. The last line raises that to 1.
  if (sourceRows < rows) count = std::min(count, sourceRows / kBandRowMultiple - 1);
  return std::max(count, 1);
}

Status PrepareThreads(ConverterContext& context, int32_t count) {
  KRV_TRY(GrowRecords(context, count));
  KRV_TRY(ChoosePool(context, count - 1));
  context.threadsInUse = count;
  return Status::Ok;
}

void ReleaseThreads(ConverterContext& context) {
  DropPool(context);
  ReleaseRecords(context);
}

Status RunBands(ConverterContext& context) {
  Status status = Status::Ok;
  int32_t submitted = 0;
  for (ThreadArea& area : context.Areas().subspan(1)) {
    // The task with index i uses event i and runs area i + 1.
    status = SubmitPoolTask(context.pool, WorkerEntry, &area, context.completionEvents, context.tasks, submitted);
    if (status != Status::Ok) break;
    ++submitted;
  }
  // Runs even after a failed submission. The wait covers just the tasks that were submitted, which
  // still use the areas and events, and only then is the failure returned.
  WorkerEntry(&context.areas[0]);
  WaitCompletionEvents(context.completionEvents, submitted);
  return status;
}

}  // namespace krv
