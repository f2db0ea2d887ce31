// Times whole conversions through the public interface, and compares each with a memcpy of as many bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "krv.h"
#include "support/model_formats.h"

namespace krv::test {
namespace {

// Larger than any cache, so that every frame comes from memory and goes to it.
constexpr size_t kRingBytes = 96 << 20;
// Rows and planes start on multiples of 64, which is also a multiple of the 32 that lets the
// library write a destination past the cache (see KRV_Transform).
constexpr size_t kAlignment = 64;
constexpr size_t kPageBytes = 4096;

// The job table fills this by position, so the order of the fields matters: {BGRA} alone means
// full range, 1920x1080 and BT.709.
struct Picture {
  KRVFormat format;
  bool limited = false;
  uint32_t width = 1920;
  uint32_t height = 1080;
  uint32_t matrix = KRV_MATRIX_BT709;
  size_t planeAlignment = kAlignment;  // of each plane's first row
};

struct Job {
  const char* name;
  Picture source, destination;
  double ceiling = 0;  // the multiple of memcpy that one thread should stay below; 0: none
  bool flip = false;
};

// Limited range, as opposed to the full range of a bare {format}.
constexpr Picture Video(KRVFormat format, uint32_t width = 1920, uint32_t height = 1080) {
  return {format, true, width, height};
}
// Full range, which the curves to and from X'Y'Z' expect.
constexpr Picture Cinema(KRVFormat format) { return {format, false, 2048, 1080}; }
// As separately allocated planes lie: each at the start of a page, and so all at the same offset within one.
constexpr Picture PageAligned(KRVFormat format) { return {.format = format, .planeAlignment = kPageBytes}; }

constexpr Job kJobs[] = {
    {"BGRA>ARGB", {BGRA}, {ARGB}, 1.5},
    {"BGR3>BGRA", {BGR3}, {BGRA}, 1.5},
    {"NV12>YV12", {NV12}, {YV12}, 1.5},
    {"UYVY>YV16", {UYVY}, {YV16}, 1.5},
    {"v210>W210", {v210}, {W210}, 1.5},
    {"YV24>BGRA", {YV24}, {BGRA}, 2.5},
    {"BGRA>YV24", {BGRA}, {YV24}, 3.5},
    {"BGRA>YV24/page-aligned", {BGRA}, PageAligned(YV24)},
    {"W410>R30P", {W410}, {R30P}, 5},
    {"YV12>BGRA", Video(YV12), {BGRA}, 9},
    {"YV12>BGRA/flip", Video(YV12), {BGRA}, 0, true},
    {"YV12>BGRA/2160p", Video(YV12, 3840, 2160), {BGRA, false, 3840, 2160}},
    {"BGRA>YV12", {BGRA}, Video(YV12), 8},
    {"YV12>R24P", Video(YV12), {R24P}, 10},
    {"W210>YV12", Video(W210), Video(YV12), 3},
    {"UYVY>YV12", Video(UYVY), Video(YV12)},
    {"YV12/BT.601>BT.709", {YV12, true, 1920, 1080, KRV_MATRIX_BT601}, Video(YV12), 24},
    {"YV12/1080p>720p", Video(YV12), Video(YV12, 1280, 720), 14},
    {"YV12/720p>1080p", Video(YV12, 1280, 720), Video(YV12), 18},
    {"W010/2160p>1080p", Video(W010, 3840, 2160), Video(W010), 9},
    {"R36P>XYZ12", Cinema(R36P), Cinema(XYZ12), 12},
    {"XYZ12>R36P", Cinema(XYZ12), Cinema(R36P), 14},
    {"W412>XYZ12", Cinema(W412), Cinema(XYZ12)},
    {"XYZ12>W412", Cinema(XYZ12), Cinema(W412)},
};

// Rounds up to a multiple: 1921 becomes (1921 + 63) / 64 * 64 = 1984, and 1920 stays.
constexpr size_t Aligned(size_t bytes, size_t alignment = kAlignment) {
  return (bytes + alignment - 1) / alignment * alignment;
}

// Hands out equal blocks in turn, each at the given alignment.
class Ring {
 public:
  // The block is rounded up first, because aligned_alloc takes a size that is a multiple of the
  // alignment. The + 1 gives at least one block and a total above kRingBytes: 1080p BGRA has
  // blocks of 8294400 bytes, so 12 + 1 = 13 of them.
  explicit Ring(size_t blockBytes, size_t alignment = kAlignment)
      : blockBytes_(Aligned(blockBytes, alignment)),
        blocks_(kRingBytes / blockBytes_ + 1),
        memory_(static_cast<uint8_t*>(std::aligned_alloc(alignment, blocks_ * blockBytes_)), std::free) {
    // Touching the memory here makes the system map its pages now, so that no first-touch page
    // fault falls into a timed frame.
    std::memset(memory_.get(), 1, blocks_ * blockBytes_);
  }

  // After the last block it starts again at the first. The memory stays the ring's own.
  uint8_t* Next() { return memory_.get() + next_++ % blocks_ * blockBytes_; }

  // As many calls of Next as there are blocks reach each block once, wherever the ring stands, and
  // leave it at the same place. The given block must not be longer than blockBytes_.
  void FillEachWith(const std::vector<uint8_t>& block) {
    for (size_t i = 0; i < blocks_; ++i) std::copy(block.begin(), block.end(), Next());
  }

 private:
  // The constructor computes blocks_ from blockBytes_ and the allocation from both, so this order
  // of declaration must stay.
  size_t blockBytes_, blocks_, next_ = 0;
  std::unique_ptr<uint8_t, void (*)(void*)> memory_;
};

struct Layout : BufferLayout {
  size_t bytes = 0;       // of the whole buffer
  size_t pixelBytes = 0;  // without the padding

  // Lays the planes one after another in a single buffer, so that one ring block holds a whole
  // frame.
  explicit Layout(const Picture& picture) : BufferLayout{} {
    const ModelFormat& model = ModelOf(picture.format);
    width = picture.width;
    height = picture.height;
    // Asks for the plain FourCC, not the limited-range alias; FrameRing::Next sets the range
    // through the flags instead.
    fourCC = KRV_GetFourCCFromKRVFormat(picture.format, 0);
    planeCount = model.PlaneCount();
    for (int p = 0; p < model.PlaneCount(); ++p) {
      pitch[p] = static_cast<int32_t>(Aligned(model.RowBytes(p, width)));
      // Padding goes in before a plane, not after it. For page-aligned YV24 a plane takes 2073600
      // bytes, so the second starts at 2076672 and the third at 4153344, both multiples of 4096.
      bytes = Aligned(bytes, picture.planeAlignment);
      offset[p] = static_cast<int32_t>(bytes);
      bytes += size_t{model.Rows(p, height)} * pitch[p];
      pixelBytes += model.Rows(p, height) * model.RowBytes(p, width);
    }
  }
};

class FrameRing {
 public:
  explicit FrameRing(const Picture& picture)
      : picture_(picture), layout_(picture), ring_(layout_.bytes, picture.planeAlignment) {}

  size_t PixelBytes() const { return layout_.pixelBytes; }

  // Noise is the hardest picture for the lookup tables, and as hard as any for the rest.
  void FillWithNoise() {
    const ModelFormat& model = ModelOf(picture_.format);
    std::vector<uint8_t> frame(layout_.bytes);
    // The generator has its default seed, so each run times the same picture.
    std::minstd_rand random;
    for (int c = 0; c < 3; ++c) {
      const ModelComponent& component = model.components[c];
      for (size_t y = 0; y < picture_.height / component.down; ++y) {
        uint8_t* row = &frame[layout_.offset[component.plane] + y * layout_.pitch[component.plane]];
        for (size_t x = 0; x < picture_.width / component.across; ++x) {
          // The shift drops the generator's weaker low bits and leaves 23, enough for 16-bit
          // samples. The remainder covers all codes of the depth, 0 to 1023 at 10 bits, in limited
          // range too.
          model.Write(row, c, x, static_cast<double>((random() >> 8) % (1U << model.depth)));
        }
      }
    }
    ring_.FillEachWith(frame);
  }

  // Describes the next block of the ring, so that successive frames lie at different addresses.
  // The initialiser's defaults are full range and BT.709, which the picture's own settings then
  // replace.
  FrameDescriptor Next() {
    FrameDescriptor frame;
    KRV_InitFrameBuffer(&frame, ring_.Next(), &layout_);
    if (picture_.limited) frame.flags &= ~KRV_fullRange;
    frame.matrix = picture_.matrix;
    return frame;
  }

 private:
  Picture picture_;
  Layout layout_;
  Ring ring_;
};

template <class Work>
double Seconds(const Work& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy, so the caller's times keep their order. Of an even number it returns the upper of
// the middle two; the list must not be empty.
double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Owns all that one job needs: rings of frames for both sides, rings for the memcpy it is compared
// with, and a context that lives through all of its conversions.
class JobTimer {
 public:
  JobTimer(benchmark::State& state, const Job& job) : state_(state), job_(job) { sources_.FillWithNoise(); }

  // Options and descriptors are built anew for each call, since KRV_Transform writes back into
  // them, and before the clock starts, so that only the conversion is timed.
  double Convert(uint16_t flags, int32_t threads) {
    TransformOptions options{};
    options.flags = flags;
    options.threads = threads;
    options.flip = job_.flip;
    FrameDescriptor destination = destinations_.Next(), source = sources_.Next();
    return Seconds([&] {
      if (KRV_Transform(context_.get(), &destination, &source, &options) != KRV_OK) state_.SkipWithError("refused");
    });
  }

  // The first frame builds the pipeline and does not count.
  double MedianOf(size_t frames, uint16_t flags, int32_t threads) {
    Convert(flags, threads);
    std::vector<double> times(frames);
    for (double& time : times) time = Convert(flags, threads);
    return Median(times);
  }

  double Copy() {
    return Seconds([&] {
      // DoNotOptimize and ClobberMemory keep the compiler from dropping a copy whose result
      // nothing reads.
      benchmark::DoNotOptimize(std::memcpy(copies_.Next(), originals_.Next(), copyBytes_));
      benchmark::ClobberMemory();
    });
  }

 private:
  benchmark::State& state_;
  const Job& job_;
  FrameRing sources_{job_.source}, destinations_{job_.destination};
  // The mean of both sides, so that a copy reads and writes as many bytes in total as the
  // conversion: YV12 to BGRA at 1080p gives (3110400 + 8294400) / 2 = 5702400.
  size_t copyBytes_ = (sources_.PixelBytes() + destinations_.PixelBytes()) / 2;
  Ring originals_{copyBytes_}, copies_{copyBytes_};
  // Declared last and so destroyed first: the context stops its threads before the frames are
  // freed.
  std::unique_ptr<KRVContext, void (*)(KRVContext*)> context_{KRV_Create(nullptr), KRV_Destroy};
};

// The reported time is that of one thread with kernels. Frames and copies take turns, so that both meet the same load.
void RunJob(benchmark::State& state, const Job& job) {
  constexpr double kMilliseconds = 1e3;
  // The scalar rows are timed on fewer frames: 101 / 16 + 1 = 7, and the + 1 keeps the median from
  // an empty list.
  constexpr size_t kScalarShare = 16;
  JobTimer timer(state, job);
  // Untimed, because the first conversion builds the pipeline that the timed ones reuse.
  timer.Convert(0, 1);
  std::vector<double> frames, copies;
  for ([[maybe_unused]] auto iteration : state) {
    state.SetIterationTime(frames.emplace_back(timer.Convert(0, 1)));
    copies.push_back(timer.Copy());
  }
  // A refusal in the untimed call leaves the loop without iterations and both lists empty, which
  // Median could not take.
  if (state.error_occurred()) return;
  const uint16_t noKernels = KRV_noSse2Kernels | KRV_noAvx2Kernels;
  state.counters["kernels_ms"] = kMilliseconds * Median(frames);
  state.counters["rows_ms"] = kMilliseconds * timer.MedianOf(frames.size() / kScalarShare + 1, noKernels, 1);
  // A thread count of 0 asks for one thread per processor.
  state.counters["threads_ms"] = kMilliseconds * timer.MedianOf(frames.size(), 0, 0);
  state.counters["x_memcpy"] = Median(frames) / Median(copies);
  // Only reported beside x_memcpy for comparison; a job above its ceiling does not fail here. 0
  // means that none is set.
  state.counters["x_ceiling"] = job.ceiling;
}

}  // namespace
}  // namespace krv::test

// Takes Google Benchmark's options, and then the number of frames to time for each job.
int main(int argc, char** argv) {
  constexpr int kDefaultFrames = 101;
  // Removes the options that it knows from argv, so that a frame count, if given, is then argv[1].
  benchmark::Initialize(&argc, argv);
  const int frames = argc > 1 ? std::atoi(argv[1]) : kDefaultFrames;
  // Text that is no number becomes 0 in atoi and is reported here as an unknown argument. A valid
  // count skips the report, which would otherwise reject it too.
  if (frames < 1 && benchmark::ReportUnrecognizedArguments(argc, argv)) return EXIT_FAILURE;
  for (const krv::test::Job& job : krv::test::kJobs) {
    // A fixed number of iterations makes the length of the lists in RunJob equal to the frames
    // asked for.
    benchmark::RegisterBenchmark(job.name, krv::test::RunJob, job)
        ->Iterations(frames)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
