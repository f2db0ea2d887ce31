/* For hosts that run KRV's bands on a thread pool of their own (TransformOptions.threadPool).
 *
 * A conversion on n threads calls Submit n - 1 times, converts one band itself, and then waits without time-out for
 * the tasks' completion events. It calls nothing else on the pool and never frees it. For each task the pool must
 *   1. call task->function(task->argument) exactly once, on any thread, also inside Submit, but without waiting for
 *      help from the submitting thread;
 *   2. then call SyncEventSet(task->completionEvent);
 *   3. not read the task after that. It may copy the task during Submit.
 * Bands run with the floating-point control word of their thread, which should round to nearest.
 *
 * This header compiles as C11 and as C++17.
 */
#ifndef KRV_THREAD_POOL_H_
#define KRV_THREAD_POOL_H_

#include <assert.h>
#include <pthread.h>
#include <stddef.h>
#include <stdint.h>

/* Made and destroyed by the library. Every field is guarded by `mutex`. */
typedef struct SyncEvent {
  int32_t manual; /* 0: a successful wait resets the event */
  int32_t state;  /* 1: set */
  int32_t alive;
  int32_t reserved;
  pthread_cond_t condition;
  pthread_mutex_t mutex;
  uint8_t padding[64 - sizeof(pthread_mutex_t)];
} SyncEvent;

static inline void SyncEventSet(SyncEvent* event) {
  pthread_mutex_lock(&event->mutex);
  event->state = 1;
  pthread_cond_broadcast(&event->condition);
  pthread_mutex_unlock(&event->mutex);
}

typedef intptr_t (*PoolTaskFunction)(void* argument);

typedef struct PoolTask {
  PoolTaskFunction function;
  void* argument;
  SyncEvent* completionEvent; /* or null */
  uint64_t key;               /* tasks of one key like to run on one thread; 0, as in all of KRV's tasks: none */
  int32_t keep;               /* not 0: a result other than 0 leaves the event unset; 0 in all of KRV's tasks */
  int32_t reserved;
} PoolTask;

static_assert(offsetof(SyncEvent, condition) == 16 && offsetof(SyncEvent, mutex) == 64 && sizeof(SyncEvent) == 128,
              "SyncEvent is shared with the library");
static_assert(sizeof(PoolTask) == 40, "PoolTask is shared with the library");

#ifdef __cplusplus

/* The order of the operations is part of the binary interface. */
class IThreadPool {
 public:
  virtual int32_t TakeLastError() = 0;
  virtual void Submit(const PoolTask* task) = 0;
  virtual void SetThreadCount(int32_t count) = 0;
  virtual int32_t GetThreadCount() = 0;
  virtual int32_t Reserved() { return 0; }
  virtual ~IThreadPool() = default;
};

#else

/* The same object as C sees it. Only Submit needs to be filled in. */
typedef struct IThreadPool IThreadPool;

typedef struct IThreadPoolOperations {
  int32_t (*TakeLastError)(IThreadPool* pool);
  void (*Submit)(IThreadPool* pool, const PoolTask* task);
  void (*SetThreadCount)(IThreadPool* pool, int32_t count);
  int32_t (*GetThreadCount)(IThreadPool* pool);
  int32_t (*Reserved)(IThreadPool* pool);
  void (*Destroy)(IThreadPool* pool);
  void (*Delete)(IThreadPool* pool);
} IThreadPoolOperations;

struct IThreadPool {
  const IThreadPoolOperations* operations;
};

#endif

#endif /* KRV_THREAD_POOL_H_ */
