// Enters the conversions that only move, widen or narrow samples into the conversion table.
#pragma once

#include "stage/conversion_table.h"

namespace krv {

void RegisterRgbRepackRows(ConversionTable& table);
void RegisterYuvRepackRows(ConversionTable& table);
void RegisterXyzRepackRows(ConversionTable& table);
void RegisterChromaInterleaveRows(ConversionTable& table);

inline void RegisterRepack(ConversionTable& table) {
  RegisterRgbRepackRows(table);
  RegisterYuvRepackRows(table);
  RegisterXyzRepackRows(table);
  RegisterChromaInterleaveRows(table);
}

}  // namespace krv
