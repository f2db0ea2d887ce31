// One stage between RGB and YUV, run by its row or by its kernel.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "engine/conversion_stage.h"
#include "support/operation_requests.h"
#include "support/stages.h"

namespace krv::test::rgbyuv {

using Bytes = std::vector<uint8_t>;
using Triple = std::array<int32_t, 3>;  // R, G, B or Y, U, V

inline constexpr std::array kLanes{Lane::Fixed, Lane::Float};

inline Bytes BytesOf(const std::array<float, 4>& pixel) {
  Bytes bytes(sizeof pixel);
  std::memcpy(bytes.data(), pixel.data(), sizeof pixel);
  return bytes;
}

// An aggregate, so that tests can name just the members they change. `lane` is only a request:
// set-up may choose another one, which is then found in the node.
struct Conversion {
  Format from;
  Format to;
  Lane lane = Lane::Fixed;
  bool fullRange = true;
  FrameDescriptor source = Colourimetry();
  FrameDescriptor destination = Colourimetry();

  Status SetUp(StageNode& node) const {
    ConversionRequest request = RequestFor(from, to, lane, fullRange);
    // The request points into this object, which must therefore outlive the set-up call.
    request.sourceDescriptor = &source;
    request.destinationDescriptor = &destination;
    return SetupConversionStage(node, kSystemAllocator, request);
  }

  template <class Params>
  Params Coefficients() const {
    OwnedNode node;
    EXPECT_EQ(SetUp(node), Status::Ok);
    // Returns a copy, since the node that owns the parameters ends here. The cast is unchecked:
    // Params has to be the type that this direction stores, such as YuvRgbParams from YUV to RGB.
    return *static_cast<const Params*>(node.tailPass.params);
  }

  // The planes of a planar format follow one another.
  Bytes Run(const Bytes& pixels, KernelLevel level = KernelLevel::Scalar) const {
    OwnedNode node;
    EXPECT_EQ(SetUp(node), Status::Ok);
    const FormatDescription& in = DescriptionOf(from);
    const FormatDescription& out = DescriptionOf(to);
    // Assumes planes of equal width: three bytes of YV24 are 3 / 3 / 1 = 1 pixel.
    const auto count = static_cast<int32_t>(pixels.size() / in.planeCount / RowBytes(in, 0, 1));
    Bytes result(out.planeCount * RowBytes(out, 0, count));
    std::array<uint8_t*, 3> dst{};
    std::array<const uint8_t*, 3> src{};
    for (int p = 0; p < out.planeCount; ++p) dst[p] = &result[p * RowBytes(out, 0, count)];
    for (int p = 0; p < in.planeCount; ++p) src[p] = &pixels[p * RowBytes(in, 0, count)];

    // Looks up the lane of the node, not the requested one, so that the routine matches the
    // parameters.
    const ConversionSlot& slot = RegisteredTable().Find(from, to)->Slot(level, node.lane);
    if (level == KernelLevel::Scalar) {
      slot.row(dst.data(), src.data(), count, node.tailPass.params);
    } else {
      slot.kernels->Form(AccessVariant::UnalignedToUnaligned)(dst.data(), src.data(), count, node.mainPass.params);
    }
    return result;
  }

  // One colour between planar formats.
  Triple Of(Triple colour, KernelLevel level = KernelLevel::Scalar) const {
    constexpr size_t kCopies = 16;  // a whole step of any kernel
    const bool fromYuv = DescriptionOf(from).family == Family::Yuv;
    const size_t size = RowBytes(DescriptionOf(from), 0, 1);
    // A Triple has U before V, while the planes have V first.
    if (fromYuv) std::swap(colour[1], colour[2]);
    Bytes planes(3 * kCopies * size);
    for (size_t i = 0; i < 3 * kCopies; ++i) std::memcpy(&planes[i * size], &colour[i / kCopies], size);
    planes = Run(planes, level);
    // Only the low bytes are overwritten, on a little-endian machine. The upper ones stay from the
    // input, which must therefore fit the sample size.
    for (size_t c = 0; c < 3; ++c) std::memcpy(&colour[c], &planes[c * kCopies * size], size);
    if (!fromYuv) std::swap(colour[1], colour[2]);
    return colour;
  }
};

}  // namespace krv::test::rgbyuv
