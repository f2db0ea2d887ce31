// The scalar rows between two chroma planes and one plane of pairs.
#include "base/samples.h"
#include "convert/repack/register_repack.h"
#include "convert/repack/semi_planar.h"
#include "format/layouts.h"

namespace krv {
namespace {

// `count` is the number of pairs, so 2 * count samples are written. A count of 0 writes nothing.
template <class T>
void InterleaveRow(Planes dst, ConstPlanes src, int32_t count, const void* /*params*/) {
  // The pointers are read once, because a store through them could alias the arrays dst and src
  // and force a reload for every sample.
  uint8_t* pairs = dst[0];
  const uint8_t* first = src[0];
  const uint8_t* second = src[1];
  for (ptrdiff_t x = 0; x < count; ++x) {
    StoreSample<T>(pairs, 2 * x, LoadSample<T>(first, x));
    StoreSample<T>(pairs, 2 * x + 1, LoadSample<T>(second, x));
  }
}

// Undoes InterleaveRow: with a count of 3, samples 0, 2 and 4 go to the first plane and 1, 3 and 5
// to the second.
template <class T>
void DeinterleaveRow(Planes dst, ConstPlanes src, int32_t count, const void* /*params*/) {
  uint8_t* first = dst[0];
  uint8_t* second = dst[1];
  const uint8_t* pairs = src[0];
  for (ptrdiff_t x = 0; x < count; ++x) {
    StoreSample<T>(first, x, LoadSample<T>(pairs, 2 * x));
    StoreSample<T>(second, x, LoadSample<T>(pairs, 2 * x + 1));
  }
}

// Binding the instances to RowFunction makes the compiler check their signature, which is why the
// rows keep a parameter they ignore.
constexpr RowFunction ChromaInterleave8Row = InterleaveRow<uint8_t>;
constexpr RowFunction ChromaInterleave16Row = InterleaveRow<uint16_t>;
constexpr RowFunction ChromaDeinterleave8Row = DeinterleaveRow<uint8_t>;
constexpr RowFunction ChromaDeinterleave16Row = DeinterleaveRow<uint16_t>;

}  // namespace

void RegisterChromaInterleaveRows(ConversionTable& table) {
  for (const auto& [planar, semiPlanar, deep] : kSemiPlanarPairs) {
    // Pair takes the source first, so swapping its arguments selects the opposite direction.
    SetRow(table.Pair(planar, semiPlanar), Lane::Direct, deep ? ChromaInterleave16Row : ChromaInterleave8Row);
    SetRow(table.Pair(semiPlanar, planar), Lane::Direct, deep ? ChromaDeinterleave16Row : ChromaDeinterleave8Row);
  }
}

}  // namespace krv
