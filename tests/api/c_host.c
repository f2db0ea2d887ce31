/* A host in plain C that brings its own thread pool and links to the shared library. */
#include "krv.h"
#include "krv_thread_pool.h"

static int submitted;

static void Submit(IThreadPool* pool, const PoolTask* task) {
  (void)pool;
  ++submitted;
  /* Runs the task before returning, so this pool needs no threads; the event may be set only once
     the work is done. */
  task->function(task->argument);
  SyncEventSet(task->completionEvent);
}

int main(void) {
  enum { kRows = 16 };
  /* Operations not named here are null, so the library must get by with Submit alone. */
  static const IThreadPoolOperations kOperations = {.Submit = Submit};
  IThreadPool pool = {&kOperations};
  uint8_t bgr[kRows][3] = {[kRows - 1] = {1, 2, 3}}, rgb[kRows][3];
  const BufferLayout from = {1, kRows, KRV_FOURCC('B', 'G', 'R', '3'), 1, {3}, {0}};
  const BufferLayout to = {1, kRows, KRV_FOURCC('R', 'G', 'B', '3'), 1, {3}, {0}};
  FrameDescriptor source, destination;
  KRV_InitFrameBuffer(&source, bgr[0], &from);
  KRV_InitFrameBuffer(&destination, rgb[0], &to);

  TransformOptions options = {.threads = 4, .threadPool = &pool};
  KRVContext* context = KRV_Create(NULL);
  const int32_t status = KRV_Transform(context, &destination, &source, &options);
  KRV_Destroy(context);
  /* The last row holds blue 1, green 2 and red 3, so its first RGB byte must be 3, which shows
     that the conversion reached the final row. */
  return status == KRV_OK && submitted == 3 && rgb[kRows - 1][0] == 3 ? 0 : 1;
}
