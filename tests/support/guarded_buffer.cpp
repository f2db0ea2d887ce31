/*
 * Hands out byte ranges that lie between two unreadable pages, with canaries in the bytes left
 * over. Pages come from a shared, locked pool and return to it when the owning buffer dies, so
 * each new buffer writes its canaries afresh.
 */
#include "support/guarded_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <new>
#include <utility>

#include "base/arithmetic.h"

namespace krv::test {
namespace {

constexpr size_t kPage = 4096;
constexpr size_t kMargin = 128;

// Mapping costs more than converting a small frame, so small mappings are used again.
class PagePool {
 public:
  std::span<uint8_t> Take(size_t size) {
    const std::lock_guard lock(mutex_);
    if (auto spare = spare_.extract(size)) return {spare.mapped(), size};
    // Reserves everything unreadable, then opens all but the first and last page: 8192 usable
    // bytes take a mapping of 16384.
    void* mapping = mmap(nullptr, size + 2 * kPage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) throw std::bad_alloc();
    uint8_t* pages = static_cast<uint8_t*>(mapping) + kPage;
    if (mprotect(pages, size, PROT_READ | PROT_WRITE) != 0) throw std::bad_alloc();
    return {pages, size};
  }

  void Give(std::span<uint8_t> pages) {
    const std::lock_guard lock(mutex_);
    if (pages.size() <= kLargestKept) {
      // The size is the key for reuse, so it must be the one that Take was asked for.
      spare_.emplace(pages.size(), pages.data());
    } else {
      munmap(pages.data() - kPage, pages.size() + 2 * kPage);
    }
  }

 private:
  static constexpr size_t kLargestKept = 16 * kPage;
  std::mutex mutex_;
  std::multimap<size_t, uint8_t*> spare_;
};

PagePool& Pool() {
  static PagePool pool;
  return pool;
}

}  // namespace

GuardedBuffer::GuardedBuffer(size_t size, Edge edge, size_t alignment)
    : pages_(Pool().Take(RoundUp(size + 1, kPage))),
      bytes_(pages_.subspan(edge == Edge::Start ? 0 : RoundDown(pages_.size() - size, alignment), size)) {
  const std::span<uint8_t> area = Surroundings();
  std::fill(area.begin(), area.end(), kCanary);
}

GuardedBuffer::GuardedBuffer(GuardedBuffer&& other) noexcept
    : pages_(std::exchange(other.pages_, {})), bytes_(other.bytes_) {}

GuardedBuffer& GuardedBuffer::operator=(GuardedBuffer&& other) noexcept {
  std::swap(pages_, other.pages_);
  std::swap(bytes_, other.bytes_);
  return *this;
}

GuardedBuffer::~GuardedBuffer() {
  if (!pages_.empty()) Pool().Give(pages_);
}

std::span<uint8_t> GuardedBuffer::Surroundings() const {
  const auto start = static_cast<size_t>(data() - pages_.data());
  const size_t first = start - std::min(start, kMargin);
  // Includes the buffer's own bytes, and is cut off at the unreadable pages.
  return pages_.subspan(first, std::min(pages_.size(), start + size() + kMargin) - first);
}

bool GuardedBuffer::SurroundingsIntact() const {
  const std::span<uint8_t> area = Surroundings();
  const auto isCanary = [](uint8_t byte) { return byte == kCanary; };
  return std::all_of(area.data(), data(), isCanary) &&
         std::all_of(data() + size(), area.data() + area.size(), isCanary);
}

}  // namespace krv::test
