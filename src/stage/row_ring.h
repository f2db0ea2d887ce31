// The buffers through which rows travel from stage to stage.
#pragma once

#include <cstddef>
#include <cstdint>

namespace krv {

struct StageNode;

// One plane of one image: the last few rows of an intermediate image, or a view of a frame's whole plane.
// Rows are always named by their number in the plane, so every band sees the same picture.
struct RowRing {
  uint8_t* rows;     // where row 0 lies
  void* allocation;  // null for a view
  ptrdiff_t stride;
  ptrdiff_t rowBytes;
  int32_t planeRows;  // rows of the whole plane
  int32_t rowMask;    // a ring holds rowMask + 1 rows, a power of two; all ones in a view, which never wraps
  bool internal;

  uint8_t* Row(int32_t row) const { return rows + (row & rowMask) * stride; }
};

// Links the stage that fills a ring to the one that reads it.
struct BufferRecord {
  RowRing ring;
  StageNode* producer;  // null for a source plane
  StageNode* reader;    // the one stage that reads it, or null, as for a destination plane
  int32_t required;     // rows that the ring must hold for its reader
  int32_t firstRow;     // the first row that the band needs
  int32_t endRow;       // in a destination plane: the row after the band's last
};

}  // namespace krv
