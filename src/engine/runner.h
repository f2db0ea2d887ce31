// Converts one band by pulling: each destination row is asked of its stage, which first asks its producers for the
// rows of its window, and so on up to the source planes.
#pragma once

#include <cstdint>

#include "engine/thread_area.h"
#include "format/format_description.h"

namespace krv {

// Orders the pulls by the destination's vertical subsampling: two luma rows for each chroma row in 4:2:0.
void BuildPlaneGroups(ThreadArea& area, const FormatDescription& destination);

// Converts the band of the ThreadArea at `area`. Has the shape of a PoolTaskFunction, and returns 0.
intptr_t WorkerEntry(void* area);

// A stage with several outputs runs ahead on all of them when one is pulled. It moves their readers on as it goes, but
// not every reader can be, so each of its rings must hold whatever lies between that lead and its own reader. Finds
// out how much by pulling the band without making any pixels, and raises the buffers' `required` to it.
void SizeSharedRings(ThreadArea& area);

}  // namespace krv
