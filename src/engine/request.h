// Checks and completes what the host asks for, and tells whether the last pipeline still serves it.
#pragma once

#include <cstdint>

#include "base/status.h"
#include "colour/windows.h"
#include "format/format_description.h"
#include "krv.h"

namespace krv {

// Counts are 32-bit, and stay so when a filter doubles them or adds its margins.
inline constexpr uint32_t kMaxDimension = 1U << 30;

// The host's own records during one call, and the descriptions of their formats.
struct HostRequest {
  FrameDescriptor& destination;
  FrameDescriptor& source;
  TransformOptions& options;
  FormatDescription sourceFormat = {};
  FormatDescription destinationFormat = {};
};

// The library's copy, from which pipelines are built. Its destination has lost its border and is flipped if asked.
struct CachedRequest {
  TransformOptions options;
  FrameDescriptor source;
  FrameDescriptor destination;
  FormatDescription sourceFormat;
  FormatDescription destinationFormat;
  WindowFunction windowFunction;
};

inline bool IsFullRange(const FrameDescriptor& frame) { return (frame.flags & KRV_fullRange) != 0; }
inline bool IsProgressive(const FrameDescriptor& frame) { return (frame.flags & KRV_progressive) != 0; }
inline bool HasFlag(const TransformOptions& options, KRVOptionFlags flag) { return (options.flags & flag) != 0; }

// Whether the even and odd rows are kept as two fields: in an interlaced source, unless a vertical filter mode deals
// with the fields in its own way.
bool SeparatesFields(const FrameDescriptor& source, const TransformOptions& options);

// Validates the request, makes the write-backs that krv.h documents, and describes both formats with their sizes.
Status NormalizeRequest(HostRequest& request, uint32_t cpuFeatures);

// False when only plane addresses differ, and each has kept the alignment for which the kernels were bound.
bool RequestChanged(const HostRequest& request, const CachedRequest& cached);

}  // namespace krv
