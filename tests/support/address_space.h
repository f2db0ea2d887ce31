// Address space for planes of gigabytes that costs no memory until it is written, and what a test needs of the machine
// to use it. Where the space cannot be mapped or the memory is not there, the test skips and says what it needs.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace krv::test {

class AddressSpace {
 public:
  static constexpr size_t kBytes = size_t{1} << 32;  // unless the space is given another size

  // A page costs memory only once it is written; large pages make the first writes of gigabytes quick. An
  // unreadable page follows the space, so that a stray access past its end ends the test at once.
  explicit AddressSpace(int protection, size_t bytes = kBytes);
  // Read-only bytes that repeat `tile` from the start, at the cost of one chunk of memory however long they are.
  AddressSpace(std::span<const uint8_t> tile, size_t bytes);
  AddressSpace(const AddressSpace&) = delete;
  AddressSpace& operator=(const AddressSpace&) = delete;
  ~AddressSpace();

  // Null where the space could not be mapped.
  uint8_t* base() const { return base_; }
  // Empty where the space is mapped, and otherwise what it needs, for a test to skip with.
  std::string Shortfall() const;

 private:
  uint8_t* base_ = nullptr;
  size_t bytes_;
  size_t mapped_ = 0;  // with the unreadable page
};

// Empty where the machine has `bytes` of memory available, and otherwise what a test needs, to skip with.
std::string MemoryShortfall(size_t bytes);

}  // namespace krv::test
