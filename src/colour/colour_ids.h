// The values that a descriptor's colour ids stand for.
#pragma once

#include "krv.h"

namespace krv {

// Writes kr, kb and customPrimaries unless their id says that they are the host's, and resets an invalid transfer.
void ResolveColourIds(FrameDescriptor& frame);

// Compares two resolved descriptors byte for byte, from `primaries` to `kb`.
bool SameColourimetry(const FrameDescriptor& a, const FrameDescriptor& b);

}  // namespace krv
