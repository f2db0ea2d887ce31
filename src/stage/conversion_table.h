// The registry of all pixel work: the rows and kernels of every one-step conversion and of every operation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "format/format.h"
#include "kernels/common/access_variant.h"

namespace krv {

// Direct is the lane of a routine that has no choice of precision.
enum class Lane : uint8_t { Fixed, Float, Direct };
inline constexpr int kLaneCount = 3;

enum class KernelLevel : uint8_t { Scalar, Sse2, Sse41, Avx2, Unused };
inline constexpr int kKernelLevelCount = 5;

// Holds a row at the scalar level and a kernel group above it.
struct ConversionSlot {
  RowFunction row;
  const KernelGroup* kernels;
  int32_t granularity;  // a kernel's counts are multiples of it; a row works in groups of so many pixels

  constexpr bool IsEmpty() const { return row == nullptr && kernels == nullptr; }
};

constexpr int SlotIndex(KernelLevel level, Lane lane) {
  return static_cast<int>(level) * kLaneCount + static_cast<int>(lane);
}

struct ConversionEntry {
  std::array<ConversionSlot, size_t{kKernelLevelCount} * kLaneCount> slots;
  bool present;
  bool forceFloat;  // stages of this entry run the float lane whatever the options say

  const ConversionSlot& Slot(KernelLevel level, Lane lane) const { return slots[SlotIndex(level, lane)]; }
};

// The index of an operation in the OpBank (ops/op_id.h).
enum class OpId : int32_t {};

// Filled once for each context, then only read. Nothing in it depends on the processor.
struct ConversionTable {
  static constexpr size_t kOpBank = size_t{kFormatIdCount} * kFormatIdCount;
  static constexpr size_t kOpBankSize = 155;

  std::array<ConversionEntry, kOpBank + kOpBankSize> entries;

  ConversionEntry& Pair(Format source, Format destination) { return entries[source * kFormatIdCount + destination]; }
  ConversionEntry& Op(OpId id) { return entries[kOpBank + static_cast<size_t>(id)]; }

  // Null unless the entry is registered. Either format may be kNoFormat.
  const ConversionEntry* Find(Format source, Format destination) const;
  const ConversionEntry* Find(OpId id) const;
};

inline void SetRow(ConversionEntry& entry, Lane lane, RowFunction row, int32_t granularity = 1) {
  entry.slots[SlotIndex(KernelLevel::Scalar, lane)] = {row, nullptr, granularity};
  entry.present = true;
}

template <class Kernel>
void SetKernel(ConversionEntry& entry, Lane lane, KernelLevel level = KernelLevel::Sse2) {
  entry.slots[SlotIndex(level, lane)] = {nullptr, &kKernelGroup<Kernel>, Kernel::kGranularity};
}

// The block of the plain-copy row. A row may take 2^31 bytes, which no count holds, so a copy counts the groups of
// bytes of its plane: never more than the row has pixels.
struct CopyParams {
  size_t groupBytes;
};

// The row of the plain-copy entries: memcpy of `count` groups of one plane.
void CopyRow(uint8_t* const* dst, const uint8_t* const* src, int32_t count, const void* params);

inline bool IsPlainCopy(const ConversionEntry& entry) {
  return entry.Slot(KernelLevel::Scalar, Lane::Direct).row == CopyRow;
}

}  // namespace krv
