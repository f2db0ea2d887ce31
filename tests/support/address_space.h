// Address space for planes of up to 2^32 bytes that costs no memory until it is written.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace krv::test {

class AddressSpace {
 public:
  static constexpr size_t kBytes = size_t{1} << 32;

  // A page costs memory only once it is written; large pages make the first writes of gigabytes quick.
  explicit AddressSpace(int protection)
      : base_(static_cast<uint8_t*>(
            mmap(nullptr, kBytes, protection, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0))) {
    if (protection != PROT_NONE) madvise(base_, kBytes, MADV_HUGEPAGE);
  }
  AddressSpace(const AddressSpace&) = delete;
  AddressSpace& operator=(const AddressSpace&) = delete;
  ~AddressSpace() { munmap(base_, kBytes); }
  uint8_t* base() const { return base_; }

 private:
  uint8_t* base_;
};

}  // namespace krv::test
