// The initialisers, the queries and the life of a context.
#include <gmock/gmock.h>
#include <pthread.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "support/frames.h"
#include "support/host.h"

namespace krv::test {
namespace {

using testing::Each;
using testing::ElementsAre;

uint32_t FourCC(const char* code) { return KRV_FOURCC(code[0], code[1], code[2], code[3]); }

TEST(Descriptors, TakeThePlanesOfTheirFourCCInTheLibrarysOrder) {
  uint8_t memory[8];
  struct Case {
    const char* code;
    uint32_t format, flags;
    std::array<int32_t, 4> strides;  // also tell which of the host's planes was taken
  };
  // One code of each kind, then every other code that names its chroma planes U before V and the two that keep V first,
  // then codes that the catalogue lacks, which still get the defaults.
  // clang-format off
  const Case cases[] = {
      {"YV12", YV12, 7, {1, 2, 3}}, {"I420", YV12, 7, {1, 3, 2}}, {"X410", W410, 7, {1, 3, 2}},
      {"NV12", NV12, 7, {1, 2}},    {"UYVY", UYVY, 7, {1}},       {"UyVy", UYVY, 3, {1}},
      {"IMC1", YV12, 7, {1, 2, 3}}, {"IMC2", YV12, 7, {1, 2, 3}}, {"I444", YV24, 7, {1, 3, 2}},
      {"I422", YV16, 7, {1, 3, 2}}, {"IYUV", YV12, 7, {1, 3, 2}}, {"IMC3", YV12, 7, {1, 3, 2}},
      {"IMC4", YV12, 7, {1, 3, 2}}, {"YUV9", YVU9, 7, {1, 3, 2}}, {"X409", W409, 7, {1, 3, 2}},
      {"X411", W411, 7, {1, 3, 2}}, {"X412", W412, 7, {1, 3, 2}}, {"X413", W413, 7, {1, 3, 2}},
      {"X414", W414, 7, {1, 3, 2}}, {"X415", W415, 7, {1, 3, 2}}, {"X416", W416, 7, {1, 3, 2}},
      {"X209", W209, 7, {1, 3, 2}}, {"X210", W210, 7, {1, 3, 2}}, {"X211", W211, 7, {1, 3, 2}},
      {"X212", W212, 7, {1, 3, 2}}, {"X213", W213, 7, {1, 3, 2}}, {"X214", W214, 7, {1, 3, 2}},
      {"X215", W215, 7, {1, 3, 2}}, {"X216", W216, 7, {1, 3, 2}}, {"X009", W009, 7, {1, 3, 2}},
      {"X010", W010, 7, {1, 3, 2}}, {"X011", W011, 7, {1, 3, 2}}, {"X012", W012, 7, {1, 3, 2}},
      {"X013", W013, 7, {1, 3, 2}}, {"X014", W014, 7, {1, 3, 2}}, {"X015", W015, 7, {1, 3, 2}},
      {"X016", W016, 7, {1, 3, 2}},
      {"yv12", KRV_NO_FORMAT, 7, {1, 2, 3}}, {"X408", KRV_NO_FORMAT, 7, {1, 2, 3, 4}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const FrameRecord record{6, 4, FourCC(c.code), 0, {memory + 1, memory + 2, memory + 3}, 0, {1, 2, 3}, 0};
    const auto planes = static_cast<uint32_t>(4 - std::count(c.strides.begin(), c.strides.end(), 0));
    const BufferLayout layout{6, 4, FourCC(c.code), planes, {1, 2, 3, 4}, {-3, -2, -1, 0}};
    FrameDescriptor frames[2];
    std::memset(frames, 0xEE, sizeof frames);
    const bool known = c.format != KRV_NO_FORMAT;
    EXPECT_EQ(KRV_InitFrame(&frames[0], &record), known ? KRV_OK : KRV_INVALID_ARGUMENT);
    EXPECT_EQ(KRV_InitFrameBuffer(&frames[1], memory + 4, &layout), known ? KRV_OK : KRV_INVALID_ARGUMENT);
    // Without a format the record's planes have no order to be taken in, and the layout's stay in theirs.
    const std::array<int32_t, 4> strides[] = {known ? c.strides : std::array<int32_t, 4>{}, c.strides};
    for (int f = 0; f < 2; ++f) {
      const FrameDescriptor& frame = frames[f];
      SCOPED_TRACE(f == 0 ? "KRV_InitFrame" : "KRV_InitFrameBuffer");
      EXPECT_THAT((std::array{frame.format, frame.width, frame.height, frame.flags, frame.extraLeft, frame.extraRight}),
                  ElementsAre(c.format, 6, 4, c.flags, 0, 0));
      EXPECT_THAT((std::array{frame.primaries, frame.transfer, frame.matrix}), Each(0));
      EXPECT_THAT((std::array{frame.kr, frame.kb}), Each(0.0F));
      EXPECT_THAT(frame.customPrimaries, Each(0.0F));
      EXPECT_THAT(frame.lumaSiting, Each(0.5F));
      EXPECT_THAT(frame.chromaSiting, Each(0.5F));
      EXPECT_THAT(frame.stride, testing::ElementsAreArray(strides[f]));
      for (int p = 0; p < 4; ++p) EXPECT_EQ(frame.plane[p], strides[f][p] != 0 ? memory + strides[f][p] : nullptr);
    }
  }
}

TEST(Descriptors, RefuseWhatTheyCannotDescribe) {
  uint8_t memory;
  FrameDescriptor frame;
  const FrameRecord unknown{6, 4, FourCC("yv12"), 0, {&memory}, 0, {1}, 0};
  EXPECT_EQ(KRV_InitFrame(&frame, &unknown), KRV_INVALID_ARGUMENT);
  EXPECT_EQ(frame.format, KRV_NO_FORMAT);
  EXPECT_EQ(frame.plane[0], nullptr);
  EXPECT_EQ(KRV_InitFrame(&frame, nullptr), KRV_INVALID_ARGUMENT);

  BufferLayout layout{6, 4, FourCC("YV12"), 3, {6, 3, 3, 9}, {0, 0, 0, 1}};
  EXPECT_EQ(KRV_InitFrameBuffer(&frame, nullptr, &layout), KRV_INVALID_ARGUMENT);
  // Four planes are the most, of which no format reads the fourth; none leaves the planes to the host.
  layout.planeCount = 4;
  ASSERT_EQ(KRV_InitFrameBuffer(&frame, &memory, &layout), KRV_OK);
  EXPECT_EQ(frame.plane[3], &memory + 1);
  EXPECT_EQ(frame.stride[3], 9);
  layout.planeCount = 0;
  ASSERT_EQ(KRV_InitFrameBuffer(&frame, &memory, &layout), KRV_OK);
  EXPECT_THAT(frame.plane, Each(nullptr));
  layout.planeCount = 5;
  EXPECT_EQ(KRV_InitFrameBuffer(&frame, &memory, &layout), KRV_INVALID_ARGUMENT);
}

TEST(ExtensionQuery, WritesExactlyItsAnswer) {
  for (const int32_t other : {0, 2, -1}) EXPECT_EQ(KRV_GetAPIExt(other), nullptr) << other;
  const KRVQueryFunction query = KRV_GetAPIExt(1);
  const auto answer = [&](int32_t id) {
    std::string text(15, '.');
    const int32_t result = query(id, text.data());
    return std::pair(result, text);
  };
  using namespace std::string_literals;
  EXPECT_EQ(answer(3), std::pair(0, "\1\0\0\0..........."s));
  EXPECT_EQ(answer(4), std::pair(0, "10.6.18.6655..."s));
  EXPECT_EQ(answer(5), std::pair(0, "ZVPLATFORM_X64."s));
  EXPECT_EQ(answer(6), std::pair(1, "..............."s));
  EXPECT_EQ(query(3, nullptr), 1);
}

TEST(Transform, RoundsToNearestWhateverTheCallerDoesAndRestoresItsMode) {
  Frame source(YV24, 64, 4), nearest(BGRA, 64, 4), towardZero(BGRA, 64, 4);
  source.PaintNoise(1);
  TransformOptions options = Context::SingleThreaded();
  options.flags = KRV_preferFloat;
  ASSERT_EQ(Context().Transform(nearest, source, options), KRV_OK);

  _MM_SET_ROUNDING_MODE(_MM_ROUND_TOWARD_ZERO);
  const int32_t status = Context().Transform(towardZero, source, options);
  const unsigned mode = _MM_GET_ROUNDING_MODE();
  _MM_SET_ROUNDING_MODE(_MM_ROUND_NEAREST);
  EXPECT_EQ(status, KRV_OK);
  EXPECT_EQ(mode, _MM_ROUND_TOWARD_ZERO);
  EXPECT_EQ(towardZero.Bytes(), nearest.Bytes());
}

TEST(Memory, AFrameOfTheSameStreamAllocatesNothing) {
  const CountingHeap heap;
  const Context context(CountingHeap::Lookup);
  TransformOptions options{};
  options.threads = 3;
  const Placement aligned{.alignment = 16};
  // The second source starts 16 bytes into its memory: the same 16-byte alignment as the first, another 32-byte one.
  Frame first(BGRA, 64, 32, aligned), second(BGRA, 64, 33, aligned);
  const Frame destination(YV12, 48, 24, aligned), next(YV12, 48, 24, aligned), expected(YV12, 48, 24);
  second.PaintNoise(2);
  second.descriptor.height = 32;
  second.descriptor.plane[0] = second.Row(0, 0).data() + 16;
  ASSERT_NE(reinterpret_cast<uintptr_t>(first.descriptor.plane[0]) % 32,
            reinterpret_cast<uintptr_t>(second.descriptor.plane[0]) % 32);
  ASSERT_EQ(context.Transform(destination, first, options), KRV_OK);
  const int allocations = heap.allocations;
  ASSERT_EQ(context.Transform(next, second, options), KRV_OK);
  EXPECT_EQ(heap.allocations, allocations);

  ASSERT_EQ(Context().Transform(expected, second), KRV_OK);
  EXPECT_EQ(next.Bytes(), expected.Bytes());

  // Kernels that were bound for aligned planes must not see this one.
  Frame wider(BGRA, 66, 32, {.padding = 8, .alignment = 16});
  wider.descriptor.width = 64;
  ASSERT_EQ(context.Transform(destination, wider, options), KRV_OK);
  wider.descriptor.plane[0] = wider.Row(0, 0).data() + 8;
  EXPECT_EQ(context.Transform(destination, wider, options), KRV_OK);
}

// A block that one heap gave and another freed would be lost from the first and corrupt the second.
TEST(Memory, AHostFunctionWithoutItsPartnerIsNotUsed) {
  for (const std::string_view given : {"malloc", "free"}) {
    SCOPED_TRACE(given);
    static std::string_view only;
    only = given;
    const CountingHeap heap;  // checks on leaving that its own blocks came back to it
    const Context context([](const char* name) { return name == only ? CountingHeap::Lookup(name) : nullptr; });
    const Frame source(YV12, 64, 16), destination(BGRA, 64, 16);
    EXPECT_EQ(context.Transform(destination, source), KRV_OK);
    EXPECT_EQ(heap.allocations, 0);
  }
}

TEST(Memory, ABandHoldsRowsAndNeverAFrame) {
  struct Case {
    KRVFormat source, destination;
    uint32_t width, height;
    bool interlaced = false;  // holds twice the rows for each pass down
  };
  const Case cases[] = {{YV12, BGRA, 3840, 2160},
                        {BGRA, W010, 3840, 2160},
                        {v210, BGRA, 1280, 720},
                        {b64a, P010, 1920, 1080},
                        {BGRA, BGRA, 480, 270},
                        // Reductions by hundreds, whose unpacked planes are read in passes of a halving each.
                        {GRAY, GRAY, 4, 4},
                        {BGRA, YV12, 16, 16},
                        {NV12, NV12, 4, 4},
                        {b64a, YV12, 16, 16, true}};
  for (const Case& c : cases) {
    const CountingHeap heap;
    const Context context(CountingHeap::Lookup);
    const size_t contextBytes = heap.liveBytes;
    Frame source(c.source, 3840, 2160);
    if (c.interlaced) source.descriptor.flags &= ~KRV_progressive;
    ASSERT_EQ(context.Transform(Frame(c.destination, c.width, c.height).Limited(), source), KRV_OK);
    EXPECT_LT(heap.liveBytes - contextBytes, c.interlaced ? 4'000'000U : 2'000'000U)
        << c.source << " to " << c.destination;
    RecordProperty(ModelOf(c.source).Name() + "_to_" + ModelOf(c.destination).Name(),
                   static_cast<int>(heap.liveBytes - contextBytes));
  }
}

// A pass holds the taps of the outputs that it makes before they repeat, however many it makes: from 4096 to 3072 it
// holds those of 3, into 12,288 no more, and to 4095 those of each. Across, the pass reads and writes the host's
// planes, and down its rows are as wide as the frame, so what else it holds does not grow with its outputs.
TEST(Memory, AScalingPassKeepsItsTapsOnlyUntilTheyRepeat) {
  const uint32_t source = 4096, soon = 3072, soonAndMany = 4 * soon, late = 4095;
  const int planes = 3;
  // The taps of one output and what places its window: about 90 bytes down and 75 across, in each plane. Eight taps of
  // 16 bits are the least of it.
  const size_t mostPerOutput = 128, leastPerOutput = 16;
  for (const bool across : {true, false}) {
    for (const int kernels : {0, int{KRV_noAvx2Kernels}, KRV_noSse2Kernels | KRV_noAvx2Kernels}) {
      SCOPED_TRACE(testing::Message() << (across ? "across" : "down") << ", kernel flags " << kernels);
      const CountingHeap heap;
      const auto held = [&](uint32_t outputs) {
        const Context context(CountingHeap::Lookup);
        const size_t before = heap.liveBytes;
        TransformOptions options = Context::SingleThreaded();
        options.flags = static_cast<uint16_t>(kernels);
        // A frame 16 wide or high keeps what does not depend on the pass small.
        const Frame from(YV24, across ? source : 16, across ? 2 : source);
        EXPECT_EQ(context.Transform(Frame(YV24, across ? outputs : 16, across ? 2 : outputs), from, options), KRV_OK);
        return static_cast<int64_t>(heap.liveBytes - before);
      };
      const int64_t few = held(soon), many = held(soonAndMany), each = held(late);
      EXPECT_LE(std::abs(many - few), int64_t{3 * planes * mostPerOutput})
          << "outputs of a period of 3: " << few << " bytes for 3072, " << many << " for " << soonAndMany;
      EXPECT_LE(each - few, int64_t{late * planes * mostPerOutput}) << "a period of 4095: " << each << " bytes";
      EXPECT_GE(each - few, int64_t{(late - 3) * planes * leastPerOutput}) << "a period of 4095: " << each << " bytes";
    }
  }
}

// Between them these requests have every kind of stage.
struct Demanding {
  const char* name;
  KRVFormat source, destination;
  uint32_t width, height;
  std::function<void(TransformOptions&, FrameDescriptor& destination)> ask;
};

const uint8_t kDot = 200;
OverlayBitmap dot{nullptr, KRV_OVERLAY_BLEND, 0, &kDot, 1, 1, 1, 1};

const Demanding kDemanding[] = {
    {"Operations", UYVY, P010, 20, 12,
     [](TransformOptions& options, FrameDescriptor& destination) {
       options.flags = KRV_swapLinePairs;
       options.brightness = options.sharpen = 20;
       options.verticalFilterMode = 1;
       options.overlays = &dot;
       destination.matrix = KRV_MATRIX_BT601;
     }},
    {"Narrowing", W010, BGRA, 32, 16,
     [](TransformOptions& options, FrameDescriptor&) { options.flags = KRV_preferFloat; }},
    {"ScratchRows", BGRA, YV12, 32, 16, [](TransformOptions& options, FrameDescriptor&) { options.threads = 3; }},
    {"PlaneCopy", NV12, YV12, 32, 16, [](TransformOptions& options, FrameDescriptor&) { options.threads = 2; }},
    {"FromXyzAndBack", XYZ8, XYZ8, 32, 16, [](TransformOptions& options, FrameDescriptor&) { options.brightness = 5; }},
    {"RgbToXyz", R36P, XYZ12, 32, 16, [](TransformOptions& options, FrameDescriptor&) { options.threads = 2; }},
    {"XyzToRgb", XYZ12, R36P, 32, 16, [](TransformOptions&, FrameDescriptor&) {}},
};

// Each request with the system's allocator gives the picture that every other allocator must give.
class EachAllocation : public testing::TestWithParam<Demanding> {
 protected:
  void SetUp() override {
    source.PaintNoise(3);
    GetParam().ask(options, destination.descriptor);
    ASSERT_EQ(Context().Transform(destination, source, options), KRV_OK);
    expected = destination.Bytes();
  }

  Frame source{GetParam().source, 32, 16}, destination{GetParam().destination, GetParam().width, GetParam().height};
  TransformOptions options = Context::SingleThreaded();
  std::vector<uint8_t> expected;
};

TEST_P(EachAllocation, CanFailWithoutHarm) {
  const int threadsBefore = ThreadCount();
  std::vector<int> freedByTheNextCall;
  for (int failAt = 0;; ++failAt) {
    SCOPED_TRACE(failAt);
    ASSERT_TRUE(ThreadCountSettlesAt(threadsBefore));
    CountingHeap heap;
    heap.failAt = failAt;
    const Context context(CountingHeap::Lookup);
    ASSERT_EQ(context.get() == nullptr, failAt == 0);
    if (context.get() == nullptr) continue;
    const int32_t status = context.Transform(destination, source, options);
    if (heap.allocations <= failAt) break;
    ASSERT_EQ(status, KRV_OUT_OF_MEMORY);
    const int allocationsBefore = heap.allocations, blocksBefore = heap.liveBlocks;
    ASSERT_EQ(context.Transform(destination.FillWithNoise(4), source, options), KRV_OK);
    freedByTheNextCall.push_back(heap.allocations - allocationsBefore - (heap.liveBlocks - blocksBefore));
    ASSERT_EQ(destination.Bytes(), expected);
  }
  // A failed call frees the pipeline that it was building, wherever it stopped: what it keeps, the per-thread records,
  // an own pool and the transfer tables made so far, all serve the next call, which has nothing left to free.
  EXPECT_THAT(freedByTheNextCall, Each(0));
}

// A host's blocks may have any alignment: the library aligns within them what it needs, its pool's records too (the
// threaded requests build one), and writes nowhere else. Under the undefined-behaviour sanitizer a record placed
// unaligned shows as well.
TEST_P(EachAllocation, StaysInsideBlocksOfAnyAlignment) {
  for (size_t offset = 1; offset < GuardedHeap::kLine; ++offset) {
    SCOPED_TRACE(offset);
    const GuardedHeap heap(offset);
    {
      const Context context(GuardedHeap::Lookup);
      ASSERT_NE(context.get(), nullptr);
      ASSERT_EQ(context.Transform(destination.FillWithNoise(4), source, options), KRV_OK);
      EXPECT_EQ(destination.Bytes(), expected);
      EXPECT_EQ(heap.SpoiledBlocks(), 0) << "after the call";
    }
    EXPECT_EQ(heap.SpoiledBlocks(), 0) << "after the context";
  }
}

INSTANTIATE_TEST_SUITE_P(Memory, EachAllocation, testing::ValuesIn(kDemanding),
                         [](const auto& info) { return info.param.name; });

TEST(ThreadedContext, KeepsItsWorkersOnlyWhileTheirNumberIsAskedFor) {
  const int idle = ThreadCount();
  const Frame source(YV12, 16, 64), destination(BGRA, 16, 64);
  HostPool pool(/*runInline=*/true);
  {
    const Context context;
    const auto convert = [&](int32_t threads, IThreadPool* hostPool, int workers) {
      TransformOptions options{};
      options.threads = threads;
      options.threadPool = hostPool;
      EXPECT_EQ(context.Transform(destination, source, options), KRV_OK);
      EXPECT_TRUE(ThreadCountSettlesAt(idle + workers));
      EXPECT_EQ(ThreadCount(), idle + workers);
    };
    convert(8, nullptr, 7);
    convert(4, nullptr, 3);
    convert(4, &pool, 0);
    convert(3, nullptr, 2);
    convert(1, nullptr, 0);
    convert(2, nullptr, 1);
  }
  EXPECT_TRUE(ThreadCountSettlesAt(idle));
  EXPECT_EQ(pool.submitted, 3);
}

// Narrows the calling thread's affinity mask to its first `count` processors, and restores it on leaving.
class NarrowedAffinity {
 public:
  explicit NarrowedAffinity(int count) {
    EXPECT_EQ(pthread_getaffinity_np(pthread_self(), sizeof whole_, &whole_), 0);
    cpu_set_t narrowed;
    CPU_ZERO(&narrowed);
    for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&narrowed) < count; ++cpu) {
      if (CPU_ISSET(cpu, &whole_)) CPU_SET(cpu, &narrowed);
    }
    EXPECT_EQ(pthread_setaffinity_np(pthread_self(), sizeof narrowed, &narrowed), 0);
  }
  NarrowedAffinity(const NarrowedAffinity&) = delete;
  ~NarrowedAffinity() { EXPECT_EQ(pthread_setaffinity_np(pthread_self(), sizeof whole_, &whole_), 0); }

 private:
  cpu_set_t whole_;
};

int AllowedProcessors() {
  cpu_set_t allowed;
  EXPECT_EQ(pthread_getaffinity_np(pthread_self(), sizeof allowed, &allowed), 0);
  return CPU_COUNT(&allowed);
}

// A picture of 1024 rows has room for 256 bands, so the processors decide, up to the most threads that a call runs.
TEST(ThreadedContext, RunsABandForEachProcessorOfTheCreatingThreadWhenNoCountIsAsked) {
  constexpr int kMostThreads = 128;
  constexpr int kNarrowed = 4;
  const int processors = AllowedProcessors();
  if (processors <= kNarrowed) GTEST_SKIP() << "needs an affinity mask of more than " << kNarrowed << " processors";
  const auto bands = [](int32_t threads) {
    HostPool pool(/*runInline=*/true);
    TransformOptions options{};
    options.threads = threads;
    options.threadPool = &pool;
    EXPECT_EQ(Context().Transform(Frame(BGRA, 64, 1024), Frame(YV12, 64, 1024), options), KRV_OK);
    return pool.submitted + 1;
  };
  for (const int32_t threads : {0, -1, INT32_MIN}) {
    SCOPED_TRACE(threads);
    EXPECT_EQ(bands(threads), std::min(processors, kMostThreads));
    const NarrowedAffinity narrowed(kNarrowed);
    EXPECT_EQ(bands(threads), kNarrowed);
  }
  EXPECT_EQ(AllowedProcessors(), processors);
}

TEST(ThreadedContext, GivesEveryBandAtLeastFourRows) {
  struct Case {
    uint32_t sourceRows, rows;
    int32_t threads;
    uint16_t flags;
    int bands;
  };
  const Case cases[] = {{100, 100, 64, 0, 25}, {20, 100, 64, 0, 4},     {7, 100, 64, 0, 1},
                        {3, 3, 8, 0, 1},       {999, 999, 500, 0, 128}, {100, 100, 16, KRV_singleThread, 1}};
  for (const Case& c : cases) {
    HostPool pool(/*runInline=*/true);
    TransformOptions options{};
    options.flags = c.flags;
    options.threads = c.threads;
    options.threadPool = &pool;
    EXPECT_EQ(Context().Transform(Frame(R24P, 4, c.rows), Frame(R24P, 4, c.sourceRows), options), KRV_OK);
    EXPECT_EQ(pool.submitted + 1, c.bands) << c.sourceRows << " to " << c.rows;
  }
}

}  // namespace
}  // namespace krv::test
