// The first half of planning: what a request needs done, before any step is chosen.
#pragma once

#include "engine/request.h"
#include "stage/conversion_table.h"

namespace krv {

struct PlanMask {
  // How the picture gets from the source's layout to the destination's.
  bool unpack;
  bool pack;
  bool direct;     // by one conversion between the two packed formats
  bool plainCopy;  // which is a copy of the bytes

  // What happens to its planes on the way.
  bool colour;
  bool brightness;
  bool sharpen;
  bool overlay;
  bool unevenChromaThrough444;
  bool resize;
  bool verticalFilter;
  bool levels;  // range or depth
  bool subsampling;
  bool swapLinePairs;
};

PlanMask ComputePlanMask(const CachedRequest& request, const ConversionTable& table);

}  // namespace krv
