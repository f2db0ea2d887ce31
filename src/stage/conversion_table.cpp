/*
 * Looks up format pairs and operations, which share one array with the operations after the pairs,
 * and copies rows for plain conversions.
 */
#include "stage/conversion_table.h"

#include <cstring>

namespace krv {
namespace {

const ConversionEntry* IfPresent(const ConversionEntry& entry) { return entry.present ? &entry : nullptr; }

}  // namespace

const ConversionEntry* ConversionTable::Find(Format source, Format destination) const {
  if (source == kNoFormat || destination == kNoFormat) return nullptr;
  return IfPresent(entries[source * kFormatIdCount + destination]);
}

const ConversionEntry* ConversionTable::Find(OpId id) const {
  // A negative id turns into a huge size_t, so the single comparison below rejects it too.
  const auto index = static_cast<size_t>(id);
  return index < kOpBankSize ? IfPresent(entries[kOpBank + index]) : nullptr;
}

void CopyRow(uint8_t* const* dst, const uint8_t* const* src, int32_t count, const void* params) {
  const auto& copy = *static_cast<const CopyParams*>(params);
  // Without the test, a negative count would become an enormous size.
  if (count > 0) std::memcpy(dst[0], src[0], static_cast<size_t>(count) * copy.groupBytes);
}

}  // namespace krv
