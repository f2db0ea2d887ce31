// The object behind the host's handle. It owns all that the library allocates; during a run the bands only read it.
#pragma once

#include <cstdint>
#include <span>

#include "base/aligned_memory.h"
#include "base/status.h"
#include "convert/rgbxyz/transfer_tables.h"
#include "engine/request.h"
#include "engine/thread_area.h"
#include "krv_thread_pool.h"
#include "stage/conversion_table.h"

namespace krv {

inline constexpr int32_t kMaxThreads = 128;

struct ConverterContext {
  uint32_t features;
  int32_t threadLimit;  // the thread count of a request that names none

  IThreadPool* pool;  // runs every band but the first
  bool ownsPool;

  // These only grow. Every area but the first has an event and a task record.
  int32_t areasAllocated;
  ThreadArea* areas;
  SyncEvent** completionEvents;
  PoolTask* tasks;

  int32_t threadsInUse;  // bands of the current pipeline
  Status lastError;      // after a failure there is no pipeline to reuse
  CachedRequest cached;  // starts with a width of 0, which no valid request has

  TransferTables transferTables;
  ConversionTable conversionTable;
  Allocator allocator;

  std::span<ThreadArea> Areas() const { return {areas, static_cast<size_t>(threadsInUse)}; }
};

}  // namespace krv
