// The calling convention of all rows and kernels, and the six forms in which a kernel may access memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace krv {

// RowCallConvention. `dst` and `src` hold one pointer for each plane, in the order Y, V, U or R, G, B or X, Y, Z; a
// routine that filters vertically gets the rows of its window instead. `params` is the stage's ScalarParams for a row
// and its SimdParams for a kernel.
//
// A row converts `count` pixels, or none when that is below 1. A kernel's count is a positive multiple of its
// granularity. Neither touches a byte outside those pixels.
using RowFunction = void (*)(uint8_t* const* dst, const uint8_t* const* src, int32_t count, const void* params);

// How a kernel makes its 16-byte loads from source rows and its 16-byte stores to destination rows.
enum class AccessVariant : uint8_t {
  AlignedToAligned,
  AlignedToStreaming,
  AlignedToUnaligned,
  UnalignedToAligned,
  UnalignedToStreaming,
  UnalignedToUnaligned,
};
inline constexpr int kAccessVariantCount = 6;

enum class StoreForm : uint8_t { Aligned, Streaming, Unaligned };
inline constexpr int kStoreFormCount = 3;

constexpr AccessVariant VariantOf(bool alignedLoads, StoreForm stores) {
  return static_cast<AccessVariant>((alignedLoads ? 0 : kStoreFormCount) + static_cast<int>(stores));
}
constexpr bool LoadsAligned(AccessVariant form) { return static_cast<int>(form) < kStoreFormCount; }
constexpr StoreForm StoresOf(AccessVariant form) {
  return static_cast<StoreForm>(static_cast<int>(form) % kStoreFormCount);
}

// One kernel in all its forms.
struct KernelGroup {
  RowFunction fallback;  // the first form again
  std::array<RowFunction, kAccessVariantCount> forms;

  constexpr RowFunction Form(AccessVariant form) const {
    const RowFunction routine = forms[static_cast<size_t>(form)];
    return routine != nullptr ? routine : fallback;
  }
};

// A kernel is a type with a `kGranularity` and a static `Run`: a RowFunction if it serves as all six forms, or else a
// template of one over the AccessVariant. With a static `ServedBy` it names the form that stands in for another.
template <class Kernel, AccessVariant kForm>
constexpr RowFunction FormOf() {
  if constexpr (requires { Kernel::ServedBy(kForm); }) {
    return &Kernel::template Run<Kernel::ServedBy(kForm)>;
  } else if constexpr (requires { &Kernel::template Run<kForm>; }) {
    return &Kernel::template Run<kForm>;
  } else {
    return &Kernel::Run;
  }
}

template <class Kernel>
inline constexpr KernelGroup kKernelGroup{
    FormOf<Kernel, AccessVariant::AlignedToAligned>(),
    {FormOf<Kernel, AccessVariant::AlignedToAligned>(), FormOf<Kernel, AccessVariant::AlignedToStreaming>(),
     FormOf<Kernel, AccessVariant::AlignedToUnaligned>(), FormOf<Kernel, AccessVariant::UnalignedToAligned>(),
     FormOf<Kernel, AccessVariant::UnalignedToStreaming>(), FormOf<Kernel, AccessVariant::UnalignedToUnaligned>()}};

}  // namespace krv
