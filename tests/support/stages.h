// Stages set up on their own, for tests that call rows and kernels directly.
#pragma once

#include "convert/rgbxyz/transfer_tables.h"
#include "stage/conversion_request.h"
#include "stage/conversion_table.h"
#include "stage/stage_node.h"

namespace krv::test {

const ConversionTable& RegisteredTable();

// Releases what a set-up attached to it.
struct OwnedNode : StageNode {
  OwnedNode() : StageNode{} {}
  OwnedNode(const OwnedNode&) = delete;
  ~OwnedNode() { DestroyStageNode(*this, kSystemAllocator.release); }
};

struct OwnedTables : TransferTables {
  OwnedTables() : TransferTables{} {}
  OwnedTables(const OwnedTables&) = delete;
  ~OwnedTables() { FreeTransferTables(*this, kSystemAllocator.release); }
};

// A descriptor that has only its colour fields, resolved.
FrameDescriptor Colourimetry(uint32_t primaries = KRV_PRIMARIES_BT709, uint32_t matrix = KRV_MATRIX_BT709);

// The request that the pipeline builder makes for one step, with BT.709 on both sides. All such requests share
// their transfer tables, like those of one context.
ConversionRequest RequestFor(Format source, Format destination, Lane lane, bool fullRange);

}  // namespace krv::test
