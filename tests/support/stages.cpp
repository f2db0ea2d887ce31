#include "support/stages.h"

#include <memory>

#include "colour/colour_ids.h"
#include "engine/register_conversions.h"

namespace krv::test {

const ConversionTable& RegisteredTable() {
  static const auto table = [] {
    auto filled = std::make_unique<ConversionTable>();
    RegisterConversions(*filled);
    return filled;
  }();
  return *table;
}

FrameDescriptor Colourimetry(uint32_t primaries, uint32_t matrix) {
  FrameDescriptor frame{};
  frame.primaries = primaries;
  frame.matrix = matrix;
  ResolveColourIds(frame);
  return frame;
}

ConversionRequest RequestFor(Format source, Format destination, Lane lane, bool fullRange) {
  static const FrameDescriptor bt709 = Colourimetry();
  static OwnedTables tables;
  FormatDescription levels = DescriptionOf(DescriptionOf(destination).isFloat ? source : destination);
  ResetLevels(levels, fullRange);

  ConversionRequest request{};
  request.sourceFamily = DescriptionOf(source).family;
  request.destinationFamily = DescriptionOf(destination).family;
  request.sourceFormatId = source;
  request.destinationFormatId = destination;
  request.sourceDescriptor = request.destinationDescriptor = &bt709;
  request.useFloat = lane == Lane::Float;
  request.depth = levels.bits[0];
  request.black = levels.black;
  request.white = levels.white;
  request.transferTables = &tables;
  return request;
}

}  // namespace krv::test
