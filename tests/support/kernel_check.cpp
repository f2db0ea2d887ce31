/*
 * Runs a kernel and its scalar row on the same made-up samples and compares what they write.
 * MakeSource fills the rows, RunOnGuardedRows copies them into arenas beside unreadable pages and
 * calls the routine, and MatchesOn holds one unaligned run against the scalar row before holding
 * every form and placement against that run. The arenas are static and reused, so results are
 * copied out before the next run, and two checks must not run at the same time.
 */
#include "support/kernel_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <span>

#include "base/arithmetic.h"
#include "format/format_description.h"
#include "format/layouts.h"
#include "stage/stage_node.h"
#include "support/colours.h"
#include "support/guarded_buffer.h"
#include "support/stages.h"

namespace krv::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Random integers stay within the depth and Extreme ones sit at its ends and middle. Wild sets
// bits above the depth, or gives floats that are huge or not numbers.
enum class Input : uint8_t { Random, Extreme, Wild };

// OffGrid is one byte after Start, on the sides that the form accesses unaligned.
enum class Placement : uint8_t { Start, End, OffGrid };

bool HoldsFloats(Format format) { return format == Format::B32F || format == Format::Y32F; }

float FloatSample(Input input, std::minstd_rand& random) {
  using Limits = std::numeric_limits<float>;
  static constexpr std::array kExtreme{0.0F, -0.0F, 1.0F, 0.5F, -0.5F, 0.999F, -1.0F, 2.0F, Limits::min()};
  static constexpr std::array kWild{Limits::quiet_NaN(), Limits::infinity(), -Limits::infinity(), 1e12F, -1e12F, 0.25F};
  if (input == Input::Extreme) return kExtreme[random() % kExtreme.size()];
  if (input == Input::Wild) return kWild[random() % kWild.size()];
  return std::uniform_real_distribution(-0.6F, 1.1F)(random);
}

int32_t IntegerSample(Input input, int depth, std::minstd_rand& random) {
  const int32_t top = MaxCode(depth);
  // Zero and the top code stand twice, so each makes up a quarter of the draws. With a top of 1023
  // the others are 1, 1022, 511 and 512.
  const std::array extreme{0, 0, top, top, 1, top - 1, top / 2, top / 2 + 1};
  if (input == Input::Extreme) return extreme[random() % extreme.size()];
  // MaxCode serves as a mask. A wild sample keeps kMaxDepth bits, so those above the row's own
  // depth may be set.
  return static_cast<int32_t>(random() >> 8) & MaxCode(input == Input::Wild ? kMaxDepth : depth);
}

Bytes MakeSource(const RowShape& shape, Input input, std::minstd_rand& random) {
  // The reach on both sides is filled with samples as well, since the routine may read it. With 40
  // bytes and a reach of 32 the row takes 104.
  const ptrdiff_t size = shape.bytes + 2 * shape.reach;
  Bytes row(size);
  if (HoldsFloats(shape.format)) {
    for (ptrdiff_t i = 0; i < size / 4; ++i) StoreSample<float>(row.data(), i, FloatSample(input, random));
  } else if (HoldsWords(shape.format)) {
    const int depth = DescriptionOf(shape.format).bits[0];
    for (ptrdiff_t i = 0; i < size / 2; ++i) StoreSample<uint16_t>(row.data(), i, IntegerSample(input, depth, random));
  } else {
    // Drawn byte by byte even for packed fields, so Extreme means extreme bytes here, not extreme
    // field values.
    for (uint8_t& byte : row) byte = static_cast<uint8_t>(IntegerSample(input, kMinDepth, random));
  }
  return row;
}

template <class T>
std::vector<double> WholeSamples(const Bytes& row) {
  std::vector<double> samples(row.size() / sizeof(T));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = LoadSample<T>(row.data(), static_cast<ptrdiff_t>(i));
  return samples;
}

template <class Layout>
std::vector<double> FieldSamples(const Bytes& row) {
  std::vector<double> samples;
  const uint8_t* plane = row.data();
  for (size_t x = 0; x < row.size() / sizeof(typename Layout::Word); ++x) {
    const auto colour = Layout::Load(&plane, static_cast<ptrdiff_t>(x)).colour;
    // The shift takes off the low bits that the field does not store, so that a difference of 1 is
    // one step of the field. With three bits dropped, a loaded 248 counts as 31.
    for (int c = 0; c < kColourComponents; ++c) samples.push_back(colour[c] >> Layout::kFields.of[c].Dropped());
  }
  return samples;
}

// Knows the destinations of the kernels that may differ from their rows.
std::vector<double> SamplesOf(const Bytes& row, Format format) {
  if (format == Format::R555) return FieldSamples<R555>(row);
  if (format == Format::R565) return FieldSamples<R565>(row);
  if (format == Format::DPX10) return FieldSamples<DPX10>(row);
  if (HoldsFloats(format)) return WholeSamples<float>(row);
  return HoldsWords(format) ? WholeSamples<uint16_t>(row) : WholeSamples<uint8_t>(row);
}

// The row with its samples' bits cleared, where its words hold bits besides the samples.
template <class Layout>
Bytes WithoutSamples(Bytes row) {
  constexpr size_t kWord = sizeof(typename Layout::Word);
  const auto wordOf = [](const Triple& colour) {
    Bytes word(kWord);
    uint8_t* const planes[] = {word.data()};
    StoreColour(Layout::kFormat, planes, 0, colour);
    return word;
  };
  Triple full;
  for (int c = 0; c < kColourComponents; ++c) full[c] = static_cast<float>(Layout::kFields.of[c].Extract(~0U));
  // One word has every field full and the other has every field zero, so they differ just in the
  // bits that belong to samples. Their XOR is the mask to clear: 0xFFFF against 0x8000 gives
  // 0x7FFF, and the top bit of each word of the row survives. Bytes are masked singly, so the byte
  // order of the word does not matter.
  const Bytes samples = wordOf(full), none = wordOf({});
  for (size_t i = 0; i < row.size(); ++i) row[i] &= static_cast<uint8_t>(~(samples[i % kWord] ^ none[i % kWord]));
  return row;
}

// Padding and unused bits; the other formats give every bit to a sample.
Bytes BitsBetweenSamples(const Bytes& row, Format format) {
  if (format == Format::R555) return WithoutSamples<R555>(row);
  if (format == Format::R565) return WithoutSamples<R565>(row);
  if (format == Format::DPX10) return WithoutSamples<DPX10>(row);
  return {};
}

// allowed holds what each sample may differ by.
testing::AssertionResult Agree(const Bytes& actual, const Bytes& expected, Format format,
                               const std::vector<double>& allowed) {
  // Besides saving time, this lets equal rows with NaN in them pass, as a NaN would fail the
  // comparison of samples below.
  if (actual == expected) return testing::AssertionSuccess();
  if (BitsBetweenSamples(actual, format) != BitsBetweenSamples(expected, format)) {
    return testing::AssertionFailure() << "bits between the samples differ";
  }
  const std::vector<double> got = SamplesOf(actual, format);
  const std::vector<double> wanted = SamplesOf(expected, format);
  for (size_t i = 0; i < got.size(); ++i) {
    // A NaN difference is not <= anything, so it goes on to the failure.
    if (std::abs(got[i] - wanted[i]) <= allowed[i]) continue;
    return testing::AssertionFailure() << "sample " << i << " is " << got[i] << ", not " << wanted[i] << " within "
                                       << allowed[i];
  }
  return testing::AssertionSuccess();
}

// Which colour component each sample of a pixel holds, in each plane; -1 for alpha and padding.
std::vector<std::vector<int>> ComponentsOfSamples(Format format, size_t planes) {
  const FormatDescription& image = DescriptionOf(format);
  const auto samplesOf = [&](const Triple& colour) {
    std::vector<Bytes> pixel;
    PerPlane<uint8_t*> dst{};
    // When `pixel` grows, its inner vectors are moved and keep their storage, so the pointers
    // already in dst stay valid.
    for (size_t p = 0; p < planes; ++p) dst[p] = pixel.emplace_back(RowBytes(image, static_cast<int>(p), 1)).data();
    StoreColour(format, dst.data(), 0, colour);
    std::vector<std::vector<double>> samples;
    for (const Bytes& plane : pixel) samples.push_back(SamplesOf(plane, format));
    return samples;
  };
  constexpr float kMarked = 128;  // not zero in any field
  // Black is the reference. A sample that changes when only component c is marked belongs to c,
  // and one that does not change for any component keeps its -1. Bytes in the order B, G, R, A
  // give {2, 1, 0, -1} when R, G and B are components 0, 1 and 2.
  const auto none = samplesOf({});
  std::vector<std::vector<int>> components;
  for (const auto& plane : none) components.emplace_back(plane.size(), -1);
  for (int c = 0; c < kColourComponents; ++c) {
    Triple marked{};
    marked[c] = kMarked;
    const auto samples = samplesOf(marked);
    for (size_t p = 0; p < planes; ++p) {
      for (size_t k = 0; k < samples[p].size(); ++k) {
        if (samples[p][k] != none[p][k]) components[p][k] = c;
      }
    }
  }
  return components;
}

// What each sample of each destination plane may differ by.
std::vector<std::vector<double>> AllowedDifferences(const KernelCall& call, const std::vector<Bytes>& sources,
                                                    const std::vector<Bytes>& results) {
  std::vector<std::vector<double>> allowed;
  const Format to = call.destinations[0].format;
  // Without a bound every sample gets 0 and no colour is loaded, so this path also serves rows
  // that do not hold whole pixels.
  if (!call.allowed.bound) {
    for (const Bytes& row : results) allowed.emplace_back(SamplesOf(row, to).size(), 0.0);
    return allowed;
  }
  std::array<const uint8_t*, kMaxWindowRows> src{};
  PerPlane<const uint8_t*> dst{};
  for (size_t p = 0; p < sources.size(); ++p) src[p] = sources[p].data() + call.sources[p].reach;
  for (size_t p = 0; p < results.size(); ++p) dst[p] = results[p].data();
  const std::vector<std::vector<int>> components = ComponentsOfSamples(to, results.size());
  for (const Bytes& row : results) allowed.emplace_back(SamplesOf(row, to).size());
  for (int32_t x = 0; x < call.count; ++x) {
    const Triple source = LoadColour(call.sources[0].format, src.data(), x);
    const Triple bound = call.allowed.bound(call.rowParams, source, LoadColour(to, dst.data(), x));
    for (size_t p = 0; p < results.size(); ++p) {
      const size_t samples = components[p].size();
      for (size_t k = 0; k < samples; ++k) {
        // With four samples to a pixel, those of pixel 3 start at entry 12. Alpha and padding keep
        // their 0 and must match exactly.
        if (components[p][k] >= 0) allowed[p][x * samples + k] = bound[components[p][k]];
      }
    }
  }
  return allowed;
}

// Room for one row between two unreadable pages. Mapping it anew for every call would take most of the time.
class Arena {
 public:
  // The bytes around the row become canaries, and so do its own.
  uint8_t* Place(ptrdiff_t size, Placement placement, bool aligned) {
    if (size + 2 * kMargin > kSize) std::abort();
    ptrdiff_t offset = placement == Placement::OffGrid && !aligned ? 1 : 0;
    // Puts the row's end against the page, or as near as the grid allows. For 100 bytes the offset
    // is 65436 unaligned; aligned it is 65424, which leaves 12 bytes behind the row for canaries
    // to watch.
    if (placement == Placement::End) offset = RoundDown<ptrdiff_t>(kSize - size, aligned ? kAlignment : 1);
    uint8_t* row = memory_.data() + offset;
    // Each margin is cut off where the memory ends and the unreadable page takes over, so at Start
    // before_ is empty.
    before_ = {row - std::min(offset, kMargin), row};
    after_ = {row + size, row + size + std::min(kSize - offset - size, kMargin)};
    // One fill from the front margin through the back one. It also wipes what an earlier row left,
    // so a destination byte that the routine skips reads as kCanary.
    std::fill_n(before_.data(), before_.size() + size + after_.size(), GuardedBuffer::kCanary);
    return row;
  }

  bool SurroundingsIntact() const {
    static const Bytes canaries(kMargin, GuardedBuffer::kCanary);
    return std::equal(before_.begin(), before_.end(), canaries.begin()) &&
           std::equal(after_.begin(), after_.end(), canaries.begin());
  }

 private:
  static constexpr ptrdiff_t kSize = 64 << 10;  // whole pages
  static constexpr ptrdiff_t kMargin = 64;
  static constexpr ptrdiff_t kAlignment = 16;

  GuardedBuffer memory_{kSize};
  std::span<uint8_t> before_;
  std::span<uint8_t> after_;
};

struct Outcome {
  std::vector<Bytes> rows;
  bool stayedInside = true;
};

Outcome RunOnGuardedRows(RowFunction routine, const void* params, const KernelCall& call,
                         const std::vector<Bytes>& sources, AccessVariant form, Placement placement) {
  static std::array<Arena, kMaxWindowRows> sourceArenas;
  static PerPlane<Arena> destinationArenas;

  std::array<const uint8_t*, kMaxWindowRows> src{};
  for (size_t p = 0; p < sources.size(); ++p) {
    // Only the side that the form loads or stores aligned is kept on the 16-byte grid; the other
    // may lie one byte off it.
    uint8_t* row = sourceArenas[p].Place(std::ssize(sources[p]), placement, LoadsAligned(form));
    std::memcpy(row, sources[p].data(), sources[p].size());
    // The padding borders on the page, not the row itself, so reads within the reach succeed and
    // one past it at that end faults.
    src[p] = row + call.sources[p].reach;
  }
  PerPlane<uint8_t*> dst{};
  for (size_t p = 0; p < call.destinations.size(); ++p) {
    dst[p] = destinationArenas[p].Place(call.destinations[p].bytes, placement, StoresOf(form) != StoreForm::Unaligned);
  }

  routine(dst.data(), src.data(), call.count, params);

  Outcome outcome;
  for (size_t p = 0; p < call.destinations.size(); ++p) {
    outcome.rows.emplace_back(dst[p], dst[p] + call.destinations[p].bytes);
    outcome.stayedInside &= destinationArenas[p].SurroundingsIntact();
  }
  return outcome;
}

testing::AssertionResult MatchesOn(const KernelCall& call, const std::vector<Bytes>& sources, bool anyResult) {
  const auto runKernel = [&](AccessVariant form, Placement placement) {
    return RunOnGuardedRows(call.kernels->Form(form), call.kernelParams, call, sources, form, placement);
  };
  constexpr AccessVariant kAnywhere = AccessVariant::UnalignedToUnaligned;
  const Outcome row = RunOnGuardedRows(call.row, call.rowParams, call, sources, kAnywhere, Placement::End);
  if (!row.stayedInside) return testing::AssertionFailure() << "the row writes outside its bytes";

  const Outcome kernel = runKernel(kAnywhere, Placement::End);
  // The kernel run above is kept as the reference either way: when any result will do, the forms
  // must still agree with one another below.
  if (!anyResult) {
    const std::vector<std::vector<double>> allowed = AllowedDifferences(call, sources, row.rows);
    for (size_t p = 0; p < row.rows.size(); ++p) {
      auto agree = Agree(kernel.rows[p], row.rows[p], call.destinations[p].format, allowed[p]);
      if (!agree) return agree << " in plane " << p;
    }
  }
  for (int form = 0; form < kAccessVariantCount; ++form) {
    for (const Placement placement : {Placement::Start, Placement::End, Placement::OffGrid}) {
      const Outcome again = runKernel(static_cast<AccessVariant>(form), placement);
      if (!again.stayedInside) return testing::AssertionFailure() << "form " << form << " writes outside its bytes";
      if (again.rows != kernel.rows) return testing::AssertionFailure() << "form " << form << " has its own result";
    }
  }
  return testing::AssertionSuccess();
}

}  // namespace

testing::AssertionResult KernelMatchesRow(const KernelCall& call) {
  // Seeding with the count makes a failure repeat with the same samples.
  std::minstd_rand random(call.count);
  for (const auto& [input, name] :
       {std::pair{Input::Random, "random"}, {Input::Extreme, "extreme"}, {Input::Wild, "wild"}}) {
    const Format format = call.sources[0].format;
    // Where every bit pattern is valid, wild samples would only be random ones again.
    if (input == Input::Wild && !HoldsFloats(format) && !HoldsWords(format)) continue;

    std::vector<Bytes> sources;
    for (const RowShape& shape : call.sources) sources.push_back(MakeSource(shape, input, random));
    auto matches = MatchesOn(call, sources, input == Input::Wild && call.allowed.wildInput);
    if (!matches) return matches << " (" << name << " samples, count " << call.count << ")";
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult KernelMatchesRow(const KernelCase& kernelCase, const std::vector<int32_t>& counts) {
  for (const int32_t count : counts) {
    OwnedNode node;
    auto matches = KernelMatchesRow(kernelCase.Prepare(node, count));
    if (!matches) return matches << " in " << kernelCase.Name() << ", " << kernelCase.variant;
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult HoldsKernelsOnlyAtTheTestedLevels(const ConversionEntry& entry) {
  for (int level = 0; level < kKernelLevelCount; ++level) {
    if (std::ranges::find(kTestedLevels, static_cast<KernelLevel>(level)) != kTestedLevels.end()) continue;
    for (const Lane lane : {Lane::Fixed, Lane::Float, Lane::Direct}) {
      if (entry.Slot(static_cast<KernelLevel>(level), lane).kernels != nullptr) {
        return testing::AssertionFailure() << "a kernel at level " << level;
      }
    }
  }
  return testing::AssertionSuccess();
}

std::vector<int32_t> KernelCounts(int32_t granularity) {
  constexpr int32_t kOnEveryGrid = 192;
  // A multiple of both numbers ends the row on the vector grid, and one step less than twice that
  // leaves a remainder for the short steps. A granularity of 2 gives 2, 192 and 382; one of 5
  // gives 5, 960 and 1915.
  const int32_t whole = std::lcm(kOnEveryGrid, granularity);
  return {granularity, whole, 2 * whole - granularity};
}

}  // namespace krv::test
