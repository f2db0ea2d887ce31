// The black border around the destination picture. It is painted and cut off before the conversion is planned.
#pragma once

#include "base/status.h"
#include "format/format_description.h"
#include "krv.h"

namespace krv {

inline bool HasBorder(const TransformOptions& options) {
  return (options.borderLeft | options.borderTop | options.borderRight | options.borderBottom) != 0;
}

// The border must leave a picture, and must not split a chroma sample or a pixel group; with `fields`, a top border
// must also keep each field's chroma on that field's rows.
Status ValidateBorder(const TransformOptions& options, const FormatDescription& format,
                      const FrameDescriptor& destination, bool fields);

// Paints the border and shrinks the descriptor to the rectangle inside it.
void ApplyDestinationBorder(const TransformOptions& options, const FormatDescription& format,
                            FrameDescriptor& destination);

}  // namespace krv
