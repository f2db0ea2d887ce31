// The planar formats through which a conversion passes, and which planes a conversion step reads and writes.
#pragma once

#include <cstdint>

#include "format/format_description.h"
#include "stage/conversion_table.h"

namespace krv {

// Planes of an image, in the order of a routine's arguments.
struct PlaneMap {
  int32_t count;
  PerPlane<uint8_t> planes;

  int operator[](int position) const { return planes[position]; }
};

constexpr PlaneMap OnePlane(int plane) { return {1, {static_cast<uint8_t>(plane)}}; }
inline constexpr PlaneMap kThreePlanes{3, {0, 1, 2}};

// The planar format to which `image` converts in one step: in the wanted family where the table has that step. A float
// image is worked at `floatDepth`. kNoFormat when the image's subsampling has no working format.
Format ChooseWorkingFormat(const ConversionTable& table, const FormatDescription& image, Family wanted,
                           int32_t floatDepth);

// The working format of a planar image whose planes the planner has changed one by one; kNoFormat while they disagree.
Format FormatFromDescription(const FormatDescription& image);

// The planes of a format-conversion step. Between planar and semi-planar formats it moves only the chroma.
void SelectFamilyConversion(PlaneMap& inputPlanes, PlaneMap& outputPlanes, const FormatDescription& input,
                            const FormatDescription& output);

}  // namespace krv
