#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <latch>
#include <thread>
#include <vector>

#include "support/host.h"
#include "threads/fork_join.h"
#include "threads/pool_glue.h"
#include "threads/shared_thread_pool.h"
#include "threads/sync.h"

namespace krv::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using Job = std::function<intptr_t()>;

intptr_t RunJob(void* job) { return (*static_cast<Job*>(job))(); }

void Submit(IThreadPool& pool, Job& job, SyncEvent* done = nullptr, uint64_t key = 0, int32_t keep = 0) {
  const PoolTask task{RunJob, &job, done, key, keep, 0};
  pool.Submit(&task);
}

bool IsSet(const OwnedEvent& event) { return SyncEventWait(event.get(), kPoll) == WaitResult::Signalled; }

void Wait(const OwnedEvent& event) { SyncEventWait(event.get(), kWaitForever); }

// Jobs that note their number in `order`, in the order they run.
std::vector<Job> Numbered(std::vector<int>& order, int count) {
  std::vector<Job> jobs;
  for (int i = 0; i < count; ++i) jobs.emplace_back([&order, i] { return order.emplace_back(i); });
  return jobs;
}

// Keeps one worker occupied until it is opened.
struct Gate {
  OwnedEvent reached = MakeEvent(EventReset::Manual);
  OwnedEvent opened = MakeEvent(EventReset::Manual);
  std::atomic<bool> left = false;
  Job job = [this] {
    SyncEventSet(reached.get());
    Wait(opened);
    left = true;
    return 0;
  };

  void Block(IThreadPool& pool, uint64_t key = 0) {
    Submit(pool, job, nullptr, key);
    Wait(reached);
  }
  void Open() const { SyncEventSet(opened.get()); }
};

TEST(ThreadEvents, OnlyAWaitOnAnAutomaticEventResetsIt) {
  const OwnedEvent automatic = MakeEvent(EventReset::Automatic);
  SyncEventSet(automatic.get());
  EXPECT_TRUE(IsSet(automatic));
  EXPECT_EQ(SyncEventWait(automatic.get(), 999), WaitResult::Signalled);
  EXPECT_FALSE(IsSet(automatic));

  const OwnedEvent manual = MakeEvent(EventReset::Manual);
  SyncEventSet(manual.get());
  Wait(manual);
  EXPECT_TRUE(IsSet(manual));
  SyncEventReset(manual.get());

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(SyncEventWait(manual.get(), 30), WaitResult::TimedOut);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(29));
}

// 999 ms takes the deadline into the next second unless the clock stands in the first millisecond of one.
TEST(ThreadEvents, ATimedWaitWhoseDeadlineCrossesASecondTimesOutOnTime) {
  const OwnedEvent never = MakeEvent(EventReset::Manual);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(SyncEventWait(never.get(), 999), WaitResult::TimedOut);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(998));
  EXPECT_LT(waited, std::chrono::milliseconds(1500));
}

TEST(ThreadEvents, OneSetOfAnAutomaticEventReleasesOneWaiter) {
  const OwnedEvent event = MakeEvent(EventReset::Automatic);
  const OwnedEvent passed = MakeEvent(EventReset::Automatic);
  std::latch waiting(2);
  std::atomic<int> passes = 0;  // two sets of `passed` may count as one
  const auto waiter = [&] {
    waiting.count_down();
    Wait(event);
    ++passes;
    SyncEventSet(passed.get());
  };
  const std::jthread first(waiter), second(waiter);
  // By then both are most likely asleep, so that the set wakes both and one of them has to sleep again.
  waiting.wait();
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  SyncEventSet(event.get());
  Wait(passed);
  EXPECT_EQ(SyncEventWait(passed.get(), 20), WaitResult::TimedOut);
  EXPECT_EQ(passes, 1);
  SyncEventSet(event.get());
}

// Tasks told apart by the place of their argument.
struct NumberedQueue {
  explicit NumberedQueue(bool preferKeys) : queue(kSystemAllocator, 3, preferKeys) {}

  bool Push(int i, uint64_t key = 0) { return queue.Push({RunJob, &arguments[i], nullptr, key, 0, 0}); }
  int Pop(uint64_t key = 0) {
    PoolTask task;
    return queue.Pop(task, key) ? static_cast<int*>(task.argument) - arguments : -1;
  }

  TaskQueue queue;
  int arguments[4];
};

TEST(ThreadQueue, RemovingKeepsTheOrderAcrossTheWrap) {
  NumberedQueue tasks(true);
  EXPECT_FALSE(tasks.Push(0));
  EXPECT_FALSE(tasks.queue.RemoveByArg(&tasks.arguments[0]));
  tasks.queue.Init();
  ASSERT_TRUE(tasks.Push(0) && tasks.Push(0) && tasks.Pop() == 0 && tasks.Pop() == 0);
  ASSERT_TRUE(tasks.Push(0) && tasks.Push(1) && tasks.Push(2));
  EXPECT_FALSE(tasks.Push(3));
  EXPECT_TRUE(tasks.queue.RemoveByArg(&tasks.arguments[1]));
  EXPECT_FALSE(tasks.queue.RemoveByArg(&tasks.arguments[1]));
  ASSERT_TRUE(tasks.Push(3));
  EXPECT_THAT((std::vector{tasks.Pop(), tasks.Pop(), tasks.Pop(), tasks.Pop()}), ElementsAre(0, 2, 3, -1));
}

// Without preference, and for a taker of key 0, the oldest task goes first.
TEST(ThreadQueue, TakesTheTakersKeyFirstOnlyWithKeyPreference) {
  const struct {
    bool preferKeys;
    std::vector<int> order;
  } cases[] = {{true, {1, 0, 2, -1}}, {false, {0, 1, 2, -1}}};
  for (const auto& [preferKeys, order] : cases) {
    NumberedQueue tasks(preferKeys);
    tasks.queue.Init();
    ASSERT_TRUE(tasks.Push(0, 1) && tasks.Push(1, 7) && tasks.Push(2, 0));
    EXPECT_THAT((std::vector{tasks.Pop(7), tasks.Pop(0), tasks.Pop(7), tasks.Pop(7)}), ElementsAreArray(order))
        << "preferKeys " << preferKeys;
  }
}

TEST(ThreadPool, RunsEveryTaskOnceWhileItsSizeChanges) {
  constexpr int kTasks = 700;
  SharedThreadPool pool(kSystemAllocator, true, SharedThreadPool::kDefaultWorkers, 3);
  EXPECT_EQ(pool.GetThreadCount(), 3);
  std::atomic<int> runs = 0;
  Job job = [&] { return ++runs; };
  SyncEvent** events = CreateCompletionEvents(kSystemAllocator, kTasks);
  const struct {
    int32_t size;
    int32_t workers;
  } sizes[] = {{6, 6}, {1, 1}, {4, 4}, {SharedThreadPool::kNoWorkers, 0}, {-1, 3}};
  for (const auto [nextSize, workers] : sizes) {
    for (int i = 0; i < kTasks; ++i) Submit(pool, job, events[i], i % 3);
    if (nextSize > 0) pool.SetThreadCount(nextSize);
    WaitCompletionEvents(events, kTasks);
    EXPECT_EQ(runs.exchange(0), kTasks);
    pool.SetThreadCount(nextSize);
    EXPECT_EQ(pool.GetThreadCount(), workers);
  }
  DestroyCompletionEvents(kSystemAllocator.release, events, kTasks);
}

TEST(ThreadPool, AFullQueueRunsTheTaskInTheCallerAndIgnoresKeep) {
  Gate gate;
  const OwnedEvent kept = MakeEvent(EventReset::Manual), last = MakeEvent(EventReset::Manual);
  const OwnedEvent overflow = MakeEvent(EventReset::Manual);
  Job unfinished = [] { return 1; };
  SharedThreadPool pool(kSystemAllocator, true, 1, 1);
  gate.Block(pool);
  for (int i = 1; i < SharedThreadPool::kQueueSize; ++i) Submit(pool, unfinished, kept.get(), 0, 1);
  Submit(pool, unfinished, last.get());
  Submit(pool, unfinished, overflow.get(), 0, 1);
  EXPECT_FALSE(IsSet(last));
  EXPECT_TRUE(IsSet(overflow));
  EXPECT_FALSE(pool.RunPendingTask(0));
  gate.Open();
  Wait(last);
  EXPECT_FALSE(IsSet(kept));
}

TEST(ThreadPool, AWorkerPrefersTheKeyOfItsLastTask) {
  Gate gate;
  const OwnedEvent done = MakeEvent(EventReset::Manual);
  const uint64_t keys[] = {1, 7, 2, 7, 1};
  std::vector<int> order;
  std::vector<Job> jobs = Numbered(order, 5);
  SharedThreadPool pool(kSystemAllocator, true, 1, 1);
  gate.Block(pool, 7);
  for (int i = 0; i < 5; ++i) Submit(pool, jobs[i], i == 2 ? done.get() : nullptr, keys[i]);
  gate.Open();
  Wait(done);
  EXPECT_THAT(order, ElementsAre(1, 3, 0, 4, 2));
}

TEST(ThreadPool, AFailedAllocationLeavesNoBlockAndNoThread) {
  const int threadsBefore = ThreadCount();
  for (int failAt = 0;; ++failAt) {
    CountingHeap heap;
    heap.failAt = failAt;
    IThreadPool* pool = CreateWorkerPool(CountingHeap::Callbacks(), 3, 3);
    const bool reached = failAt < heap.allocations;
    EXPECT_EQ(pool == nullptr, reached);
    ReleaseWorkerPool(pool);
    EXPECT_TRUE(ThreadCountSettlesAt(threadsBefore));
    if (!reached) break;
  }
}

// The other task is done before the try, so that the try has to look at the blocked one wherever it stands. The second
// round finds the events of the first still set.
TEST(ThreadForkJoin, HoldsItsCapacityUntilEveryTaskIsDone) {
  Job nothing = [] { return 1; };  // what a group's task returns does not hold back its join
  SharedThreadPool pool(kSystemAllocator, true, 2, 2);
  ForkJoin group(kSystemAllocator, pool, 2);
  for (const size_t blocked : {0, 1}) {
    Gate gate;
    const OwnedEvent behind = MakeEvent(EventReset::Manual);
    for (size_t place = 0; place < 2; ++place) {
      ASSERT_TRUE(group.Fork(RunJob, place == blocked ? &gate.job : &nothing, 0));
    }
    Wait(gate.reached);
    // With one worker held by the gate, the other takes the tasks in order: this one comes after the group's.
    Submit(pool, nothing, behind.get());
    Wait(behind);
    EXPECT_FALSE(group.TryJoin()) << "blocked place " << blocked;
    EXPECT_FALSE(group.Fork(RunJob, &nothing, 0));
    {
      // The gate opens once the join most likely waits, which has to wait for it.
      const std::jthread opener([&gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate.Open();
      });
      group.Join();
      EXPECT_TRUE(gate.left);
    }
    EXPECT_TRUE(group.Fork(RunJob, &nothing, 0));
    while (!group.TryJoin()) std::this_thread::yield();
  }
}

// The one worker is busy with the task of key 7 that forks, so the group's tasks wait until a try or the join runs
// them.
TEST(ThreadForkJoin, ATryOnAWorkerRunsOneWaitingTaskAndPrefersItsKey) {
  SharedThreadPool pool(kSystemAllocator, true, 1, 1);
  std::vector<int> order, orderAfterTry;
  std::vector<Job> tasks = Numbered(order, 2);
  bool emptyJoined = false, firstJoined = true, secondJoined = false, forkedAgain = false;
  Job forking = [&] {
    ForkJoin group(kSystemAllocator, pool, 2), empty(kSystemAllocator, pool, 1);
    group.Fork(RunJob, &tasks[0], 1);
    group.Fork(RunJob, &tasks[1], 7);
    emptyJoined = empty.TryJoin();
    empty.Join();
    firstJoined = group.TryJoin();
    orderAfterTry = order;
    secondJoined = group.TryJoin();
    forkedAgain = group.Fork(RunJob, &tasks[0], 0);
    group.Join();
    return 0;
  };
  const OwnedEvent done = MakeEvent(EventReset::Manual);
  Submit(pool, forking, done.get(), 7);
  Wait(done);
  EXPECT_TRUE(emptyJoined);
  EXPECT_FALSE(firstJoined);
  EXPECT_THAT(orderAfterTry, ElementsAre(1));
  EXPECT_TRUE(secondJoined);
  EXPECT_TRUE(forkedAgain);
  EXPECT_THAT(order, ElementsAre(1, 0, 0));
}

TEST(ThreadForkJoin, NestsOnASingleWorker) {
  SharedThreadPool pool(kSystemAllocator, true, 1, 1);
  int leaves = 0;
  Job leaf = [&] { return ++leaves; };
  Job branch = [&] {
    ForkJoin inner(kSystemAllocator, pool, 3);
    while (inner.Fork(RunJob, &leaf, 0)) {
    }
    inner.Join();
    return 0;
  };
  ForkJoin outer(kSystemAllocator, pool, 2);
  while (outer.Fork(RunJob, &branch, 0)) {
  }
  outer.Join();
  EXPECT_EQ(leaves, 6);
}

}  // namespace
}  // namespace krv::test
