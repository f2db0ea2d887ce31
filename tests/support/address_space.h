// Address space for planes of gigabytes that costs no memory until it is written.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace krv::test {

class AddressSpace {
 public:
  static constexpr size_t kBytes = size_t{1} << 32;  // unless the space is given another size

  // A page costs memory only once it is written; large pages make the first writes of gigabytes quick.
  explicit AddressSpace(int protection, size_t bytes = kBytes)
      : base_(static_cast<uint8_t*>(
            mmap(nullptr, bytes, protection, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0))),
        bytes_(bytes) {
    if (protection != PROT_NONE) madvise(base_, bytes_, MADV_HUGEPAGE);
  }
  AddressSpace(const AddressSpace&) = delete;
  AddressSpace& operator=(const AddressSpace&) = delete;
  ~AddressSpace() { munmap(base_, bytes_); }
  uint8_t* base() const { return base_; }

 private:
  uint8_t* base_;
  size_t bytes_;
};

}  // namespace krv::test
