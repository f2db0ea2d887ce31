// How the pool's objects and containers take their memory from the host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "base/aligned_memory.h"

namespace krv {

// Base of the pool's classes. An object that is deleted must live in a block that AlignedAlloc took from its own
// allocator, as the host's blocks may have any alignment.
class CExtAllacator {
 public:
  explicit CExtAllacator(const Allocator& callbacks)
      : callbacks_(callbacks.allocate != nullptr && callbacks.release != nullptr ? callbacks : kSystemAllocator) {}
  CExtAllacator(const CExtAllacator&) = delete;
  virtual ~CExtAllacator() = default;

  // NOLINTNEXTLINE(misc-new-delete-overloads): objects are constructed in place
  void operator delete(CExtAllacator* object, std::destroying_delete_t) {
    const ReleaseFunction release = object->callbacks_.release;
    void* const block = dynamic_cast<void*>(object);
    object->~CExtAllacator();
    AlignedFree(release, block);
  }

  const Allocator& Callbacks() const { return callbacks_; }

 private:
  Allocator callbacks_;
};

template <class T>
struct StlAllocatorT {
  using value_type = T;

  explicit StlAllocatorT(const CExtAllacator& owner) : callbacks(owner.Callbacks()) {}
  template <class Other>
  StlAllocatorT(const StlAllocatorT<Other>& other) : callbacks(other.callbacks) {}

  T* allocate(size_t count) {
    if (count > SIZE_MAX / sizeof(T[1])) throw std::bad_alloc();
    void* block = AlignedAlloc(callbacks.allocate, count * sizeof(T[1]), alignof(T));
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, size_t /*count*/) { AlignedFree(callbacks.release, block); }
  bool operator==(const StlAllocatorT& other) const { return callbacks.release == other.callbacks.release; }

  Allocator callbacks;
};

template <class T>
using HostVector = std::vector<T, StlAllocatorT<T>>;

}  // namespace krv
