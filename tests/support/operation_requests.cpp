/*
 * Builds stage requests from the library's format descriptions instead of fixed numbers: WithRange
 * resets a description's levels to full or limited range, and both request builders read their
 * black and white codes from the result. The two descriptor helpers each change one part of what
 * Colourimetry() returns.
 */
#include "support/operation_requests.h"

#include <algorithm>

#include "support/stages.h"

namespace krv::test {
namespace {

FormatDescription WithRange(Format format, bool fullRange) {
  FormatDescription image = DescriptionOf(format);
  ResetLevels(image, fullRange);
  return image;
}

}  // namespace

std::vector<RangeScaleRequest> RangeScaleRequests(const std::vector<int32_t>& inputDepths,
                                                  const std::vector<int32_t>& outputDepths) {
  std::vector<RangeScaleRequest> requests;
  for (const int32_t inputDepth : inputDepths) {
    for (const int32_t outputDepth : outputDepths) {
      // Bit 0 makes the input full range and bit 1 the output, so 2 means limited into full. Two
      // input depths and one output depth thus give 2 * 1 * 4 * 2 = 16 requests.
      for (int ranges = 0; ranges < 4; ++ranges) {
        const FormatDescription in = WithRange(kPlanarYuv444[inputDepth], (ranges & 1) != 0);
        const FormatDescription out = WithRange(kPlanarYuv444[outputDepth], (ranges & 2) != 0);
        for (const int p : {kY, kV}) {
          requests.push_back(
              {in.black[p], in.white[p], inputDepth, out.black[p], out.white[p], outputDepth, HasChromaLevels(out, p)});
        }
      }
    }
  }
  return requests;
}

FrameDescriptor WithLumaWeights(float kr, float kb) {
  FrameDescriptor frame = Colourimetry();
  frame.kr = kr;
  frame.kb = kb;
  return frame;
}

FrameDescriptor WithPrimaries(const std::array<float, 8>& chromaticities) {
  FrameDescriptor frame = Colourimetry();
  std::ranges::copy(chromaticities, frame.customPrimaries);
  return frame;
}

// Both descriptors must outlive the request and its copies, so a temporary must not be passed
// where a case keeps the request for later.
MatrixStageRequest MatrixRequest(Format planes, const FrameDescriptor& source, const FrameDescriptor& destination,
                                 Lane lane, bool fullRange) {
  const FormatDescription image = WithRange(planes, fullRange);
  return {.family = image.family,
          .source = &source,
          .destination = &destination,
          .depth = image.bits[0],
          .componentCode = image.componentCode,
          .minimum = image.black,
          .maximum = image.white,
          .useFloat = lane == Lane::Float};
}

}  // namespace krv::test
