#include "support/address_space.h"

#include "base/arithmetic.h"

namespace krv::test {
namespace {

constexpr size_t kPage = 4096;
constexpr uint64_t kGibibyte = uint64_t{1} << 30;

// `bytes` in `unit`s to one decimal, rounded up or down, without the decimal where it is 0.
std::string Amount(uint64_t bytes, uint64_t unit, bool up) {
  const uint64_t tenths = (bytes * 10 + (up ? unit - 1 : 0)) / unit;
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text.append({'.', static_cast<char>('0' + tenths % 10)});
  return text;
}

}  // namespace

AddressSpace::AddressSpace(int protection, size_t bytes) : bytes_(bytes) {
  const size_t pages = RoundUp(bytes, kPage);
  void* mapping = mmap(nullptr, pages + kPage, protection, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapping == MAP_FAILED) return;
  base_ = static_cast<uint8_t*>(mapping);
  mapped_ = pages + kPage;
  mprotect(base_ + pages, kPage, PROT_NONE);
  if (protection != PROT_NONE) madvise(base_, pages, MADV_HUGEPAGE);
}

AddressSpace::~AddressSpace() {
  if (base_ != nullptr) munmap(base_, mapped_);
}

std::string AddressSpace::Shortfall() const {
  if (base_ != nullptr) return {};
  return "could not map " + Amount(bytes_, kGibibyte, true) + " GiB of address space";
}

}  // namespace krv::test
