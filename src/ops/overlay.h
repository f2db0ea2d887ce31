// Overlays: the host's bitmaps drawn into luma, with the chroma beneath them made neutral. They have no kernels.
#pragma once

#include "stage/conversion_table.h"

namespace krv {

void RegisterOverlayRows(ConversionTable& table);

}  // namespace krv
