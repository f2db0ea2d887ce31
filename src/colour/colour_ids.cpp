/*
 * Turns the matrix and primaries ids of a descriptor into numbers stored in the descriptor itself,
 * so that later code can work from values. SameColourimetry compares those stored bytes, so both
 * descriptors must have gone through ResolveColourIds first; otherwise stale values would make
 * equal colours look different.
 */
#include "colour/colour_ids.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace krv {
namespace {

using TransferId = uint32_t;
// Lies inside the range up to kLastTransfer, so it needs a test of its own.
constexpr TransferId kUnassignedTransfer = 6;
constexpr TransferId kLastTransfer = 9;

struct LumaWeights {
  float kr, kb;
};

constexpr LumaWeights LumaWeightsOf(uint32_t matrix) {
  switch (matrix) {
    case KRV_MATRIX_BT601:
      return {0.2991F, 0.1145F};
    case KRV_MATRIX_SMPTE240M:
      return {0.2124F, 0.0866F};
    case KRV_MATRIX_BT2020:
      return {0.2627F, 0.0593F};
    case KRV_MATRIX_FCC:
      return {0.30F, 0.11F};
    // Unknown matrix ids end up here too. Green has no field because it takes the rest: 1 - 0.2126
    // - 0.0722 = 0.7152.
    default:
      return {0.2126F, 0.0722F};
  }
}

// x and y of red, green, blue and white.
constexpr std::array<float, 8> ChromaticitiesOf(uint32_t primaries) {
  switch (primaries) {
    case KRV_PRIMARIES_BT470M:
      return {0.67F, 0.33F, 0.21F, 0.71F, 0.14F, 0.08F, 0.3101F, 0.3161F};
    case KRV_PRIMARIES_BT470BG:
      return {0.64F, 0.33F, 0.29F, 0.60F, 0.15F, 0.06F, 0.3127F, 0.329F};
    case KRV_PRIMARIES_SMPTE170M:
      return {0.63F, 0.34F, 0.31F, 0.595F, 0.155F, 0.07F, 0.3127F, 0.329F};
    case KRV_PRIMARIES_BT2020:
      return {0.708F, 0.292F, 0.17F, 0.797F, 0.131F, 0.046F, 0.3127F, 0.329F};
    case KRV_PRIMARIES_DCI_P3:
      return {0.68F, 0.32F, 0.265F, 0.69F, 0.15F, 0.06F, 0.314F, 0.351F};
    case KRV_PRIMARIES_P3_D65:
      return {0.68F, 0.32F, 0.265F, 0.69F, 0.15F, 0.06F, 0.3127F, 0.329F};
    case KRV_PRIMARIES_EBU3213:
      return {0.63F, 0.34F, 0.295F, 0.605F, 0.155F, 0.077F, 0.3127F, 0.329F};
    default:
      return {0.64F, 0.33F, 0.30F, 0.60F, 0.15F, 0.06F, 0.3127F, 0.329F};
  }
}

}  // namespace

void ResolveColourIds(FrameDescriptor& frame) {
  if (frame.matrix != KRV_MATRIX_CUSTOM) {
    const LumaWeights weights = LumaWeightsOf(frame.matrix);
    frame.kr = weights.kr;
    frame.kb = weights.kb;
  }
  // Ids 6 and 10 both become 0, while 5 and 9 are kept.
  if (frame.transfer == kUnassignedTransfer || frame.transfer > kLastTransfer) frame.transfer = 0;
  if (frame.primaries != KRV_PRIMARIES_CUSTOM) {
    const auto chromaticities = ChromaticitiesOf(frame.primaries);
    // Copies all eight floats, so customPrimaries must keep the order red, green, blue, white with
    // x before y.
    std::copy(chromaticities.begin(), chromaticities.end(), frame.customPrimaries);
  }
}

// The ids are part of the compared range, so different primaries ids make descriptors unequal even
// if their coordinates agree. Fields moved into or out of the range between primaries and
// lumaSiting change the result.
bool SameColourimetry(const FrameDescriptor& a, const FrameDescriptor& b) {
  constexpr size_t kBegin = offsetof(FrameDescriptor, primaries);
  constexpr size_t kEnd = offsetof(FrameDescriptor, lumaSiting);
  const auto block = [](const FrameDescriptor& frame) { return reinterpret_cast<const uint8_t*>(&frame) + kBegin; };
  return std::memcmp(block(a), block(b), kEnd - kBegin) == 0;
}

}  // namespace krv
