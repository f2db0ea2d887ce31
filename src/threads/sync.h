// Events, mutexes and threads over POSIX. These objects come from the standard allocation, never from the host's.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <memory>

#include "krv_thread_pool.h"

namespace krv {

enum class EventReset : uint8_t { Automatic, Manual };
enum class WaitResult : int32_t { Signalled = 4, TimedOut = 60 };

inline constexpr int64_t kWaitForever = -1;
inline constexpr int64_t kPoll = 0;

// The initialisers return false, and leave nothing to destroy, when the platform refuses.
[[nodiscard]] bool SyncEventInit(SyncEvent* event, EventReset reset, bool set);
void SyncEventReset(SyncEvent* event);
// A poll never resets the event.
WaitResult SyncEventWait(SyncEvent* event, int64_t milliseconds);
void SyncEventDestroy(SyncEvent* event);

struct SyncMutex {
  pthread_mutex_t mutex;
};

[[nodiscard]] bool SyncMutexInit(SyncMutex* mutex);
inline void SyncMutexLock(SyncMutex* mutex) { pthread_mutex_lock(&mutex->mutex); }
inline void SyncMutexUnlock(SyncMutex* mutex) { pthread_mutex_unlock(&mutex->mutex); }
void SyncMutexDestroy(SyncMutex* mutex);

using ThreadId = pthread_t;

[[nodiscard]] inline bool SyncThreadCreate(ThreadId* thread, void* (*start)(void*), void* argument) {
  return pthread_create(thread, nullptr, start, argument) == 0;
}
// Also releases the thread.
inline void SyncThreadJoin(ThreadId thread) { pthread_join(thread, nullptr); }
inline ThreadId SyncThreadSelf() { return pthread_self(); }
inline bool SyncThreadEqual(ThreadId a, ThreadId b) { return pthread_equal(a, b) != 0; }

struct SyncDeleter {
  void operator()(SyncEvent* event) const;
  void operator()(SyncMutex* mutex) const;
};
using OwnedEvent = std::unique_ptr<SyncEvent, SyncDeleter>;
using OwnedMutex = std::unique_ptr<SyncMutex, SyncDeleter>;

// Both throw std::bad_alloc when the object cannot be allocated or initialised. The event starts unset.
OwnedEvent MakeEvent(EventReset reset);
OwnedMutex MakeMutex();

class ScopedLock {
 public:
  explicit ScopedLock(SyncMutex& mutex) : mutex_(mutex) { SyncMutexLock(&mutex_); }
  ScopedLock(const ScopedLock&) = delete;
  ~ScopedLock() { SyncMutexUnlock(&mutex_); }

 private:
  SyncMutex& mutex_;
};

}  // namespace krv
