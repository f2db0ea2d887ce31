// The kernel loop of the X'Y'Z' conversions. Their steps are long with lookups, so they take no more pixels at a time
// than their granularity, and the forms that such a step cannot tell apart are one routine.
#pragma once

#include "kernels/common/kernel.h"

namespace krv {

// Whether each step of kPixels pixels begins on the 16-byte grid of every plane.
template <int kPixels, class Layout>
constexpr bool StaysOnGrid() {
  if constexpr (requires { typename Layout::Word; }) {
    return kPixels * sizeof(typename Layout::Word) % kVectorBytes == 0;
  } else if constexpr (Layout::kPlanes == 1) {
    return kPixels * Layout::kSamples * sizeof(typename Layout::Sample) % kVectorBytes == 0;
  } else {
    return kPixels * sizeof(typename Layout::Sample) % kVectorBytes == 0;
  }
}

template <class Source, class Core, class Sink, int kPixels>
struct TransferKernel : LayoutKernel<Source, ThroughCore<SourceVectors<Source, Sink>, SinkVectors<Source, Sink>>, Sink,
                                     kPixels, kPixels, Core> {
  static constexpr AccessVariant ServedBy(AccessVariant form) {
    return VariantOf(StaysOnGrid<kPixels, Source>() && LoadsAligned(form),
                     StaysOnGrid<kPixels, Sink>() ? StoresOf(form) : StoreForm::Unaligned);
  }
};

}  // namespace krv
