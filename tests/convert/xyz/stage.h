// One stage to or from X'Y'Z', run on colours instead of bytes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/conversion_stage.h"
#include "support/colours.h"
#include "support/stages.h"

namespace krv::test::xyz {

inline constexpr std::array kLanes{Lane::Fixed, Lane::Float};

inline std::vector<Triple> RunOn(RowFunction routine, const void* params, Format from, Format to,
                                 const std::vector<Triple>& colours) {
  constexpr size_t kLargestPixel = 16;
  const size_t planeBytes = colours.size() * kLargestPixel;
  std::vector<uint8_t> in(3 * planeBytes), out(3 * planeBytes);
  const std::array src{&in[0], &in[planeBytes], &in[2 * planeBytes]};
  const std::array dst{&out[0], &out[planeBytes], &out[2 * planeBytes]};
  const auto count = static_cast<int32_t>(colours.size());

  for (int32_t x = 0; x < count; ++x) StoreColour(from, src.data(), x, colours[x]);
  routine(dst.data(), src.data(), count, params);
  std::vector<Triple> results;
  for (int32_t x = 0; x < count; ++x) results.push_back(LoadColour(to, dst.data(), x));
  return results;
}

struct Conversion {
  Format from;
  Format to;
  Lane lane = Lane::Float;
  bool fullRange = true;
  uint32_t curve = 0;
  float luminance = 48;
  FrameDescriptor colourimetry = Colourimetry();
  TransferTables* tables = nullptr;  // those that all tests share

  Status SetUp(StageNode& node) const {
    ConversionRequest request = RequestFor(from, to, lane, fullRange);
    request.sourceDescriptor = request.destinationDescriptor = &colourimetry;
    request.xyzRgbCurve = curve;
    request.whiteLuminanceMode = 2;
    request.whiteLuminance = luminance;
    if (tables != nullptr) request.transferTables = tables;
    return SetupConversionStage(node, kSystemAllocator, request);
  }

  // By the row or by the kernel of a node that was set up for this conversion.
  Triple Through(const StageNode& node, const Triple& colour, KernelLevel level) const {
    constexpr size_t kCopies = 16;  // a whole step of any kernel
    const ConversionSlot& slot = RegisteredTable().Find(from, to)->Slot(level, node.lane);
    const bool scalar = level == KernelLevel::Scalar;
    return RunOn(scalar ? slot.row : slot.kernels->Form(AccessVariant::UnalignedToUnaligned),
                 (scalar ? node.tailPass : node.mainPass).params, from, to, std::vector(kCopies, colour))[0];
  }

  Triple Of(const Triple& colour, KernelLevel level = KernelLevel::Scalar) const {
    OwnedNode node;
    const Status status = SetUp(node);
    EXPECT_EQ(status, Status::Ok);
    if (status != Status::Ok) return {};  // a refused set-up leaves no rows to run
    return Through(node, colour, level);
  }
};

}  // namespace krv::test::xyz
