// The kernel loop of the X'Y'Z' conversions. Their steps are long with lookups, so a side follows the access form only
// if the kernel's granularity fills whole vectors there. The forms that then come out alike are one routine.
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

// Four pixels leave the processor waiting for one lookup after another, so the float lane takes wide steps.
constexpr int TransferStep(int granularity) { return granularity == 4 ? kDefaultWideStep : granularity; }

template <class Source, class Core, class Sink, int kMultiple>
struct TransferKernel : LayoutKernel<Source, ThroughCore<SourceVectors<Source, Sink>, SinkVectors<Source, Sink>>, Sink,
                                     kMultiple, TransferStep(kMultiple), Core> {
  static constexpr AccessVariant ServedBy(AccessVariant form) {
    return VariantOf(StaysOnGrid<kMultiple, Source>() && LoadsAligned(form),
                     StaysOnGrid<kMultiple, Sink>() ? StoresOf(form) : StoreForm::Unaligned);
  }
};

}  // namespace krv
