// Arbitrary requests over every option, and the check that their pictures depend on nothing else. The seeded test and
// the fuzzer differ only in where their dice come from.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/frames.h"

namespace krv::test {

// Returns a number below `sides`, which is at most 256. All zeros must make a plain request.
using Dice = std::function<uint32_t(uint32_t sides)>;

struct Side {
  KRVFormat format;
  uint32_t width, height;
  FrameDescriptor colour;  // from `primaries` to `flags`
  Placement placement;
};

struct Scenario {
  Side source, destination;
  TransformOptions options;
  std::vector<OverlayBitmap> overlays;
  uint32_t extraLeft, extraRight;  // columns of the source that its descriptor declares as extra
  uint32_t seed;
  bool junkSamples;

  // Spoils a field of the records in a way that the library must notice, or is empty.
  std::function<void(FrameDescriptor& destination, FrameDescriptor& source, TransformOptions&)> spoil;

  std::string Describe() const;
};

Scenario RollScenario(const Dice& dice);

struct Outcome {
  int32_t status;
  std::string fault;  // empty when all is well
};

// Runs the scenario as it is on `context`, twice, and in the plainest way on a fresh context. All must agree.
Outcome CheckScenario(const Scenario& scenario, const Context& context);

}  // namespace krv::test
