/*
 * Builds waitable events from a flag, a mutex and a condition variable, and gives events and
 * mutexes their owning pointers. A wait sleeps until the flag is set or a deadline passes, then
 * reads and clears the flag under the same lock.
 */
#include "threads/sync.h"

#include <cerrno>
#include <ctime>
#include <new>

namespace krv {
namespace {

timespec DeadlineAfter(int64_t milliseconds) {
  constexpr int64_t kMillisecondsPerSecond = 1'000;
  constexpr int64_t kNanosecondsPerMillisecond = 1'000'000;
  constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;
  timespec now;
  // A condition variable with default attributes measures its deadline on this clock. At 10 s and
  // 900,000,000 ns, a wait of 1,250 ms sums to 1,150,000,000 ns, which carries one second: the
  // deadline is 12 s and 150,000,000 ns.
  clock_gettime(CLOCK_REALTIME, &now);
  const int64_t nanoseconds = now.tv_nsec + milliseconds % kMillisecondsPerSecond * kNanosecondsPerMillisecond;
  return {.tv_sec = now.tv_sec + milliseconds / kMillisecondsPerSecond + nanoseconds / kNanosecondsPerSecond,
          .tv_nsec = nanoseconds % kNanosecondsPerSecond};
}

// The caller holds the event's mutex.
void SleepUntilSet(SyncEvent* event, int64_t milliseconds) {
  if (milliseconds < 0) {
    while (event->state == 0) pthread_cond_wait(&event->condition, &event->mutex);
    return;
  }
  // The deadline is absolute and taken once, so spurious wake-ups do not lengthen the wait.
  const timespec deadline = DeadlineAfter(milliseconds);
  while (event->state == 0) {
    if (pthread_cond_timedwait(&event->condition, &event->mutex, &deadline) == ETIMEDOUT) return;
  }
}

}  // namespace

bool SyncEventInit(SyncEvent* event, EventReset reset, bool set) {
  if (pthread_mutex_init(&event->mutex, nullptr) != 0) return false;
  if (pthread_cond_init(&event->condition, nullptr) != 0) {
    pthread_mutex_destroy(&event->mutex);
    return false;
  }
  event->manual = reset == EventReset::Manual ? 1 : 0;
  event->state = set ? 1 : 0;
  event->alive = 1;
  return true;
}

void SyncEventReset(SyncEvent* event) {
  pthread_mutex_lock(&event->mutex);
  event->state = 0;
  pthread_mutex_unlock(&event->mutex);
}

WaitResult SyncEventWait(SyncEvent* event, int64_t milliseconds) {
  pthread_mutex_lock(&event->mutex);
  if (milliseconds != kPoll) SleepUntilSet(event, milliseconds);
  const bool set = event->state != 0;
  // Cleared under the lock that covered the read, so one set of an automatic event lets only one
  // waiter through.
  if (milliseconds != kPoll && event->manual == 0) event->state = 0;
  pthread_mutex_unlock(&event->mutex);
  return set ? WaitResult::Signalled : WaitResult::TimedOut;
}

void SyncEventDestroy(SyncEvent* event) {
  pthread_mutex_destroy(&event->mutex);
  pthread_cond_destroy(&event->condition);
}

bool SyncMutexInit(SyncMutex* mutex) { return pthread_mutex_init(&mutex->mutex, nullptr) == 0; }

void SyncMutexDestroy(SyncMutex* mutex) { pthread_mutex_destroy(&mutex->mutex); }

void SyncDeleter::operator()(SyncEvent* event) const {
  SyncEventDestroy(event);
  delete event;
}

void SyncDeleter::operator()(SyncMutex* mutex) const {
  SyncMutexDestroy(mutex);
  delete mutex;
}

OwnedEvent MakeEvent(EventReset reset) {
  auto event = std::make_unique<SyncEvent>();
  // On failure the plain unique_ptr just frees the memory. SyncDeleter would also destroy a mutex
  // and a condition that do not exist, so ownership passes to it only after success.
  if (!SyncEventInit(event.get(), reset, false)) throw std::bad_alloc();
  return OwnedEvent(event.release());
}

OwnedMutex MakeMutex() {
  auto mutex = std::make_unique<SyncMutex>();
  if (!SyncMutexInit(mutex.get())) throw std::bad_alloc();
  return OwnedMutex(mutex.release());
}

}  // namespace krv
