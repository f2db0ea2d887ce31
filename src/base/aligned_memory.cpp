/*
 * Over-allocates, places the aligned block inside the raw memory and stores a header in front of
 * it, from which AlignedFree recovers the pointer to release. A block needs the release function
 * that belongs to its allocator.
 */
#include "base/aligned_memory.h"

#include <algorithm>
#include <cstring>

namespace krv {
namespace {

// Stands right in front of every block.
struct BlockHeader {
  void* raw;
  uint32_t size;
  uint32_t alignment;
};

}  // namespace

void* AlignedAlloc(AllocateFunction allocate, size_t size, uint32_t alignment) {
  alignment = std::max(alignment, 1U);
  const size_t overhead = alignment + sizeof(BlockHeader);
  if (size > UINT32_MAX || size + overhead > UINT32_MAX) return nullptr;

  auto* raw = static_cast<uint8_t*>(allocate(size + overhead));
  if (raw == nullptr) return nullptr;

  uint8_t* const latest = raw + overhead - 1;
  // With alignment 32, a 16-byte header and raw at 1008, latest is 1055 and the block starts at
  // 1024, leaving exactly the header's room.
  uint8_t* const block = latest - reinterpret_cast<uintptr_t>(latest) % alignment;
  const BlockHeader header{raw, static_cast<uint32_t>(size), alignment};
  std::memcpy(block - sizeof header, &header, sizeof header);
  return block;
}

void AlignedFree(ReleaseFunction release, void* block) {
  if (block == nullptr) return;
  BlockHeader header;
  std::memcpy(&header, static_cast<uint8_t*>(block) - sizeof header, sizeof header);
  release(header.raw);
}

}  // namespace krv
