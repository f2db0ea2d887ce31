/* Letterboxes a 16:9 video frame with a caption into a 4:3 BGRA screen, on the host's own threads and memory, and
 * prints some of the pixels that it gets. */
#include <krv.h>
#include <krv_thread_pool.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "status_text.h"

enum { kWidth = 640, kVideoHeight = 360, kScreenHeight = 480, kBar = (kScreenHeight - kVideoHeight) / 2 };
enum { kCaptionWidth = 256, kCaptionHeight = 32, kCaptionX = (kWidth - kCaptionWidth) / 2, kCaptionY = 300 };
enum { kThreads = 4, kWorkers = kThreads - 1, kQueueSize = 8 };

/* The host's allocator. The library calls it only on the thread that calls KRV_Create, KRV_Transform and
 * KRV_Destroy, so plain counters serve this host's one context. Contexts on several threads call it at once, and would
 * need atomic counters. */
static long blocksTaken, blocksHeld;

static void* CountedMalloc(size_t bytes) {
  void* block = malloc(bytes);
  if (block != NULL) ++blocksTaken, ++blocksHeld;
  return block;
}

static void CountedFree(void* block) {
  if (block != NULL) --blocksHeld;
  free(block);
}

/* KRV_Create asks for both functions once; given only one, it would take the system's two. */
static void* Lookup(const char* name) {
  if (strcmp(name, "malloc") == 0) return (void*)CountedMalloc;
  if (strcmp(name, "free") == 0) return (void*)CountedFree;
  return NULL;
}

/* The host's thread pool: a few workers and a queue of copied tasks. */
typedef struct HostPool {
  IThreadPool pool; /* first, so that the library's IThreadPool pointer is the HostPool's */
  pthread_mutex_t mutex;
  pthread_cond_t wake;
  PoolTask queue[kQueueSize];
  int head, count, stopping, started, tasksRun;
  pthread_t workers[kWorkers];
} HostPool;

static void Run(const PoolTask* task) {
  const intptr_t result = task->function(task->argument);
  if (task->completionEvent != NULL && (result == 0 || !task->keep)) SyncEventSet(task->completionEvent);
}

static void* Work(void* argument) {
  HostPool* host = argument;
  pthread_mutex_lock(&host->mutex);
  for (;;) {
    while (host->count == 0 && !host->stopping) pthread_cond_wait(&host->wake, &host->mutex);
    if (host->count == 0) break;
    const PoolTask task = host->queue[host->head];
    host->head = (host->head + 1) % kQueueSize;
    --host->count;
    ++host->tasksRun;
    pthread_mutex_unlock(&host->mutex);
    Run(&task);
    pthread_mutex_lock(&host->mutex);
  }
  pthread_mutex_unlock(&host->mutex);
  return NULL;
}

/* The task is copied, so its record may go once Submit returns. With the queue full it runs at once, here, which the
 * contract allows because it waits for nothing. */
static void Submit(IThreadPool* pool, const PoolTask* task) {
  HostPool* host = (HostPool*)pool;
  pthread_mutex_lock(&host->mutex);
  if (host->count == kQueueSize) {
    ++host->tasksRun;
    pthread_mutex_unlock(&host->mutex);
    Run(task);
    return;
  }
  host->queue[(host->head + host->count++) % kQueueSize] = *task;
  pthread_cond_signal(&host->wake);
  pthread_mutex_unlock(&host->mutex);
}

/* Submit is all that the library calls. */
static const IThreadPoolOperations kOperations = {.Submit = Submit};

static int StartPool(HostPool* host) {
  memset(host, 0, sizeof *host);
  host->pool.operations = &kOperations;
  pthread_mutex_init(&host->mutex, NULL);
  pthread_cond_init(&host->wake, NULL);
  while (host->started < kWorkers && pthread_create(&host->workers[host->started], NULL, Work, host) == 0) {
    ++host->started;
  }
  return host->started == kWorkers;
}

static void StopPool(HostPool* host) {
  pthread_mutex_lock(&host->mutex);
  host->stopping = 1;
  pthread_cond_broadcast(&host->wake);
  pthread_mutex_unlock(&host->mutex);
  for (int i = 0; i < host->started; ++i) pthread_join(host->workers[i], NULL);
  pthread_cond_destroy(&host->wake);
  pthread_mutex_destroy(&host->mutex);
}

/* NV12 in one buffer, the chroma plane straight after the luma. */
static uint8_t video[kWidth * kVideoHeight * 3 / 2];
static uint8_t caption[kCaptionHeight][kCaptionWidth];
static uint8_t screen[kScreenHeight][kWidth][4];

/* Limited-range grey from black on the left to white on the right. */
static void DrawVideo(void) {
  for (int y = 0; y < kVideoHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) video[y * kWidth + x] = (uint8_t)(16 + 219 * x / (kWidth - 1));
  }
  memset(video + kWidth * kVideoHeight, 128, kWidth * kVideoHeight / 2);
  memset(caption, 255, sizeof caption); /* a blended 255 draws white */
}

static int32_t Convert(KRVContext* context, IThreadPool* pool) {
  const BufferLayout videoLayout = {.width = kWidth,
                                    .height = kVideoHeight,
                                    .fourCC = KRV_FOURCC('N', 'V', '1', '2'),
                                    .planeCount = 2,
                                    .pitch = {kWidth, kWidth},
                                    .offset = {0, kWidth * kVideoHeight}};
  const BufferLayout screenLayout = {.width = kWidth,
                                     .height = kScreenHeight,
                                     .fourCC = KRV_FOURCC('B', 'G', 'R', 'A'),
                                     .planeCount = 1,
                                     .pitch = {sizeof screen[0]}};
  /* An initialiser gives KRV_INVALID_ARGUMENT for an unknown FourCC or more than four planes, which the conversion
   * would refuse as well. */
  FrameDescriptor source, destination;
  int32_t status = KRV_InitFrameBuffer(&source, video, &videoLayout);
  if (status == KRV_OK) status = KRV_InitFrameBuffer(&destination, &screen[0][0][0], &screenLayout);
  if (status != KRV_OK) return status;
  source.flags &= ~(uint32_t)KRV_fullRange; /* descriptors start as full range */

  /* The caption is placed in the source picture, and the bars keep the picture at its size. */
  OverlayBitmap overlay = {.mode = KRV_OVERLAY_BLEND,
                           .pixels = &caption[0][0],
                           .x = kCaptionX,
                           .y = kCaptionY,
                           .width = kCaptionWidth,
                           .height = kCaptionHeight};
  TransformOptions options = {
      .threads = kThreads, .borderTop = kBar, .borderBottom = kBar, .threadPool = pool, .overlays = &overlay};
  return KRV_Transform(context, &destination, &source, &options);
}

static void PrintPixel(const char* what, int x, int y) {
  const uint8_t* p = screen[y][x];
  printf("%-8s (%3d, %3d): B %3d G %3d R %3d A %3d\n", what, x, y, p[0], p[1], p[2], p[3]);
}

int main(void) {
  DrawVideo();
  HostPool host;
  if (!StartPool(&host)) {
    StopPool(&host);
    fprintf(stderr, "The pool's threads could not be started.\n");
    return 1;
  }
  KRVContext* context = KRV_Create(Lookup);
  const int32_t status = context != NULL ? Convert(context, &host.pool) : KRV_OUT_OF_MEMORY;
  KRV_Destroy(context);
  StopPool(&host);
  if (status != KRV_OK) {
    fprintf(stderr, "The conversion failed with status %d: %s.\n", status, StatusText(status));
    return 1;
  }

  printf("%dx%d NV12 -> %dx%d BGRA with bars and a caption\n", kWidth, kVideoHeight, kWidth, kScreenHeight);
  PrintPixel("bar", 0, 0);
  PrintPixel("black", 0, kBar);
  PrintPixel("grey", kWidth / 2, kBar);
  PrintPixel("white", kWidth - 1, kBar);
  PrintPixel("caption", kWidth / 2, kBar + kCaptionY + kCaptionHeight / 2);
  PrintPixel("bar", kWidth - 1, kScreenHeight - 1);
  printf("bands run by the pool: %d\n", host.tasksRun);
  printf("blocks from the host's allocator: %s\n", blocksTaken > 0 && blocksHeld == 0 ? "all freed" : "not all freed");
  return blocksTaken > 0 && blocksHeld == 0 ? 0 : 1;
}
