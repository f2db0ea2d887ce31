#include "support/scenario.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <sstream>
#include <utility>

namespace krv::test {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr uint32_t kLargestOverlay = 40;

struct Roller {
  const Dice& dice;

  bool OneIn(uint32_t n) const { return dice(n) == n - 1; }
  uint32_t Rarely(uint32_t n, uint32_t sides) const { return OneIn(n) ? dice(sides) : 0; }
  uint32_t AnyWord() const {
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i) word = word << 8 | dice(256);
    return word;
  }
  // From 0 to 1, often a round number.
  float Fraction() const {
    return OneIn(2) ? static_cast<float>(AnyWord() >> 8) / (1 << 24) : static_cast<float>(dice(9)) / 8;
  }
  int32_t Adjustment() const { return static_cast<int32_t>(!OneIn(8) ? 0 : OneIn(8) ? AnyWord() : dice(255) - 127); }
  uint32_t Size(uint32_t multiple) const {
    const uint32_t limits[] = {40, 4, 140, 256};
    return (dice(limits[dice(4)]) / multiple + 1) * multiple;
  }
};

FrameDescriptor RollColour(const Roller& roll) {
  FrameDescriptor colour{};
  colour.flags = KRV_progressive | (roll.OneIn(2) ? 0 : KRV_fullRange);
  colour.primaries = roll.Rarely(6, 10);
  colour.matrix = roll.Rarely(6, 8);
  colour.transfer = roll.Rarely(16, 12);
  if (colour.primaries == KRV_PRIMARIES_CUSTOM) {
    for (float& value : colour.customPrimaries) value = roll.Fraction();
  }
  if (colour.matrix == KRV_MATRIX_CUSTOM) {
    for (float* weight : {&colour.kr, &colour.kb}) *weight = roll.Fraction() / (roll.OneIn(4) ? 1e5F : 1);
  }
  if (roll.OneIn(4)) {
    for (float* siting : {colour.lumaSiting, colour.chromaSiting}) {
      for (int i = 0; i < 2; ++i) siting[i] = roll.Fraction() - 0.5F;
    }
  }
  return colour;
}

Side RollSide(const Roller& roll, const Side* sizeOf) {
  const ModelFormat& model = ModelFormats()[roll.dice(static_cast<uint32_t>(ModelFormats().size()))];
  const auto size = [&](uint32_t Side::*dimension, uint32_t multiple) {
    const bool same = sizeOf != nullptr && sizeOf->*dimension % multiple == 0 && !roll.OneIn(3);
    return same ? sizeOf->*dimension : roll.Size(multiple);
  };
  const size_t alignments[] = {1, 16, 32};
  return {.format = model.id,
          .width = size(&Side::width, model.components[1].across),
          .height = size(&Side::height, model.components[1].down),
          .colour = RollColour(roll),
          .placement = {.padding = roll.Rarely(2, 40),
                        .alignment = alignments[roll.dice(3)],
                        .edge = roll.OneIn(2) ? Edge::Start : Edge::End,
                        .bottomUp = roll.OneIn(4)}};
}

TransformOptions RollOptions(const Roller& roll) {
  TransformOptions options{};
  for (const KRVOptionFlags flag : {KRV_preferFloat, KRV_customSiting, KRV_noAvx2Kernels}) {
    if (roll.OneIn(3)) options.flags |= flag;
  }
  for (const KRVOptionFlags flag : {KRV_swapLinePairs, KRV_noSse2Kernels, KRV_singleThread}) {
    if (roll.OneIn(8)) options.flags |= flag;
  }
  options.threads = static_cast<int32_t>(1 + roll.Rarely(2, 12));
  options.window = roll.Rarely(2, 7);
  options.verticalFilterMode = roll.Rarely(5, 5);
  options.brightness = roll.Adjustment();
  options.sharpen = roll.Adjustment();
  options.upsampleUnevenChroma = roll.OneIn(8);
  options.flip = roll.OneIn(6);
  options.downscaleLevel = roll.dice(11);
  options.xyzRgbCurve = roll.OneIn(4);
  options.whiteLuminanceMode = roll.OneIn(4) ? 2 : 0;
  options.whiteLuminance = roll.OneIn(4) ? std::bit_cast<float>(roll.AnyWord()) : static_cast<float>(roll.dice(128));
  if (roll.OneIn(8)) {
    const uint32_t units[] = {4, 1, 48};
    for (uint32_t* side : {&options.borderLeft, &options.borderRight}) *side = roll.dice(3) * units[roll.dice(3)];
    for (uint32_t* side : {&options.borderTop, &options.borderBottom}) *side = roll.dice(3) * units[roll.dice(2)];
  }
  return options;
}

OverlayBitmap RollOverlay(const Roller& roll, uint32_t width, uint32_t height) {
  OverlayBitmap bitmap{};
  bitmap.mode = roll.dice(2);
  bitmap.width = roll.dice(std::min(width, kLargestOverlay) + 1);
  bitmap.height = roll.dice(std::min(height, kLargestOverlay) + 1);
  for (int32_t* position : {&bitmap.x, &bitmap.y}) {
    *position = static_cast<int32_t>(roll.OneIn(8) ? roll.AnyWord() : roll.dice(64) - 8);
  }
  return bitmap;
}

auto RollSpoiler(const Roller& roll) {
  return [field = roll.dice(11), onSource = roll.OneIn(2), junk = roll.AnyWord()](
             FrameDescriptor& destination, FrameDescriptor& source, TransformOptions& options) {
    FrameDescriptor& frame = onSource ? source : destination;
    const uint32_t huge = junk | 0x40000001;
    // clang-format off
    switch (field) {
      case 0: frame.format = junk % 2 == 0 ? 52 : junk | 128; break;
      case 1: frame.width = junk % 2 == 0 ? 0 : huge; break;
      case 2: frame.height = junk % 2 == 0 ? 0 : huge; break;
      case 3: frame.plane[0] = nullptr; break;
      case 4: frame.stride[0] = 0; break;
      case 5: frame.chromaSiting[junk % 4] = kNan; break;
      case 6: frame.matrix = KRV_MATRIX_CUSTOM; frame.kb = kNan; break;
      case 7: frame.primaries = KRV_PRIMARIES_CUSTOM; frame.customPrimaries[junk % 8] = kNan; break;
      case 8: source.extraLeft = huge; source.extraRight = 0 - huge; break;
      case 9: options.borderLeft = huge; options.borderRight = 0 - huge; break;
      default: options.downscaleLevel = junk | 16; break;
    }
    // clang-format on
  };
}

Frame MakeFrame(const Side& side, Placement placement) {
  Frame frame(side.format, side.width, side.height, placement);
  constexpr size_t kBegin = offsetof(FrameDescriptor, primaries);
  std::memcpy(reinterpret_cast<uint8_t*>(&frame.descriptor) + kBegin,
              reinterpret_cast<const uint8_t*>(&side.colour) + kBegin, offsetof(FrameDescriptor, reserved2) - kBegin);
  return frame;
}

void DeclareExtraColumns(Frame& source, uint32_t left, uint32_t right) {
  FrameDescriptor& descriptor = source.descriptor;
  descriptor.extraLeft = left;
  descriptor.extraRight = right;
  descriptor.width -= left + right;
  for (int p = 0; p < source.Model().PlaneCount(); ++p) {
    descriptor.plane[p] = static_cast<uint8_t*>(descriptor.plane[p]) + source.Model().RowBytes(p, left);
  }
}

struct Result {
  int32_t status;
  std::vector<uint8_t> bytes;
  bool operator==(const Result&) const = default;
};

enum class Way : uint8_t { Plain, AsRolled, Again };

// Each way finds other bytes in the destination, so that a pixel that is not written shows as a difference.
Result Run(const Scenario& scenario, const Context& context, Way way) {
  const bool plain = way == Way::Plain;
  Frame source = MakeFrame(scenario.source, plain ? Placement{} : scenario.source.placement);
  Frame destination = MakeFrame(scenario.destination, plain ? Placement{} : scenario.destination.placement);
  scenario.junkSamples ? source.FillWithNoise(scenario.seed) : source.PaintNoise(scenario.seed);
  destination.FillWithNoise(static_cast<uint64_t>(way));
  if (!plain) DeclareExtraColumns(source, scenario.extraLeft, scenario.extraRight);

  TransformOptions options = scenario.options;
  if (plain) options.threads = 1;
  std::vector<OverlayBitmap> overlays = scenario.overlays;
  std::vector<GuardedBuffer> pixels;
  for (OverlayBitmap& bitmap : overlays) {
    const std::span<uint8_t> bytes = pixels.emplace_back(size_t{bitmap.width} * bitmap.height).bytes();
    std::iota(bytes.begin(), bytes.end(), uint8_t{250});
    bitmap.pixels = bytes.data();
    bitmap.next = std::exchange(options.overlays, &bitmap);
  }
  if (scenario.spoil) scenario.spoil(destination.descriptor, source.descriptor, options);

  const int32_t status = context.Transform(destination, source, options);
  return {status, status == KRV_OK ? destination.Bytes() : std::vector<uint8_t>{}};
}

}  // namespace

std::string Scenario::Describe() const {
  std::ostringstream text;
  for (const Side* side : {&source, &destination}) {
    text << ModelOf(side->format).Name() << ' ' << side->width << 'x' << side->height << " flags " << side->colour.flags
         << " primaries " << side->colour.primaries << " matrix " << side->colour.matrix << ", ";
  }
  text << "flags " << options.flags << " threads " << options.threads << " vertical mode " << options.verticalFilterMode
       << " brightness " << options.brightness << " sharpen " << options.sharpen << " flip " << options.flip
       << " overlays " << overlays.size() << (junkSamples ? " junk samples" : "");
  return text.str();
}

Scenario RollScenario(const Dice& dice) {
  const Roller roll{dice};
  Scenario scenario{};
  scenario.source = RollSide(roll, nullptr);
  scenario.destination = RollSide(roll, &scenario.source);
  if (roll.OneIn(4)) scenario.source.colour.flags &= ~KRV_progressive;
  scenario.options = RollOptions(roll);
  scenario.seed = dice(256);
  scenario.junkSamples = roll.OneIn(2);

  constexpr uint32_t kAnyGroup = 24;
  if (roll.OneIn(6)) {
    for (uint32_t n = 1 + dice(3); n != 0; --n) {
      scenario.overlays.push_back(RollOverlay(roll, scenario.source.width, scenario.source.height));
    }
  } else if (scenario.source.width > kAnyGroup + 4 && roll.OneIn(8)) {
    scenario.extraLeft = kAnyGroup * dice(2);
    scenario.extraRight = 4 * dice(2);
  }
  if (roll.OneIn(16)) scenario.spoil = RollSpoiler(roll);
  return scenario;
}

Outcome CheckScenario(const Scenario& scenario, const Context& context) {
  const Result expected = Run(scenario, Context(), Way::Plain);
  const auto fail = [&](const char* fault) { return Outcome{expected.status, fault + (": " + scenario.Describe())}; };
  if (scenario.spoil && expected.status != KRV_INVALID_ARGUMENT) return fail("a spoilt request was not refused");
  if (expected.status == KRV_OUT_OF_MEMORY) return fail("a small request ran out of memory");
  if (Run(scenario, context, Way::AsRolled) != expected) return fail("threads, placement or history show");
  if (Run(scenario, context, Way::Again) != expected) return fail("the second call differs");
  return {expected.status, {}};
}

}  // namespace krv::test
