// Aligned blocks on top of the host's allocator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <type_traits>

namespace krv {

using AllocateFunction = void* (*)(size_t size);
using ReleaseFunction = void (*)(void* block);

// The host's "malloc" and "free", or the system's.
struct Allocator {
  AllocateFunction allocate;
  ReleaseFunction release;
};

inline constexpr Allocator kSystemAllocator{std::malloc, std::free};

// Engine blocks are aligned for the widest vector that a kernel loads.
inline constexpr uint32_t kBlockAlignment = 32;

// Returns null when the allocator does, or when the block with its header would not fit 32 bits.
void* AlignedAlloc(AllocateFunction allocate, size_t size, uint32_t alignment);

// Null is ignored.
void AlignedFree(ReleaseFunction release, void* block);

// An array of value-initialised records, to be released with AlignedFree; null when memory is short.
template <class T>
T* AllocateRecords(AllocateFunction allocate, size_t count = 1, uint32_t alignment = kBlockAlignment) {
  static_assert(std::is_trivially_destructible_v<T> && alignof(T) <= kBlockAlignment);
  constexpr size_t kSize = sizeof(T[1]);
  if (count > SIZE_MAX / kSize) return nullptr;
  auto* records = static_cast<T*>(AlignedAlloc(allocate, count * kSize, alignment));
  if (records != nullptr) std::uninitialized_value_construct_n(records, count);
  return records;
}

}  // namespace krv
