// Memory that borders on unreadable pages, so that a stray access ends the test at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace krv::test {

// Which end of the bytes touches an unreadable page.
enum class Edge : uint8_t { Start, End };

class GuardedBuffer {
 public:
  static constexpr uint8_t kCanary = 0xA5;

  // The bytes start as canaries. With Edge::End they stop as near the page as `alignment` lets them.
  explicit GuardedBuffer(size_t size, Edge edge = Edge::End, size_t alignment = 1);
  GuardedBuffer(GuardedBuffer&& other) noexcept;
  GuardedBuffer& operator=(GuardedBuffer&& other) noexcept;
  ~GuardedBuffer();

  uint8_t* data() const { return bytes_.data(); }
  size_t size() const { return bytes_.size(); }
  std::span<uint8_t> bytes() const { return bytes_; }
  std::vector<uint8_t> Copy() const { return {bytes_.begin(), bytes_.end()}; }

  // The bytes and the canaries just outside them, where no page protects them.
  std::span<uint8_t> Surroundings() const;
  bool SurroundingsIntact() const;

 private:
  std::span<uint8_t> pages_;  // between the two unreadable ones
  std::span<uint8_t> bytes_;
};

}  // namespace krv::test
