// Gathers the routines of all families into the conversion table.
#pragma once

#include "stage/conversion_table.h"

namespace krv {

// The table must be all zero.
void RegisterConversions(ConversionTable& table);

}  // namespace krv
