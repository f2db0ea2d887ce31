#include "engine/plan_mask.h"

#include "colour/colour_ids.h"

namespace krv {
namespace {

// Everything but levels and line swaps, which some routes can do without planes.
bool NeedsPlanes(const PlanMask& needs) {
  return needs.colour || needs.brightness || needs.sharpen || needs.overlay || needs.unevenChromaThrough444 ||
         needs.resize || needs.verticalFilter || needs.subsampling;
}

void FindPlaneWork(PlanMask& needs, const CachedRequest& request) {
  const TransformOptions& options = request.options;
  const FormatDescription& source = request.sourceFormat;
  const FormatDescription& destination = request.destinationFormat;
  const bool bothXyz = source.family == Family::Xyz && destination.family == Family::Xyz;

  needs.colour = !bothXyz && !SameColourimetry(request.source, request.destination);
  needs.brightness = options.brightness != 0;
  needs.sharpen = options.sharpen != 0;
  needs.overlay = options.overlays != nullptr;
  needs.unevenChromaThrough444 = options.upsampleUnevenChroma != 0;
  needs.resize = source.planeWidth != destination.planeWidth || source.planeHeight != destination.planeHeight;
  needs.verticalFilter = options.verticalFilterMode != 0;
  needs.levels = LevelsOrDepthDiffer(source, destination);
  needs.subsampling = SubsamplingDiffers(source, destination) || (needs.colour && !Is444(source)) ||
                      (needs.unevenChromaThrough444 && !IsSquareSubsampling(source));
  needs.swapLinePairs = HasFlag(options, KRV_swapLinePairs);
}

// Replaces unpacking and packing by the table's own conversion between the two formats, if it has one.
void TakeDirectRoute(PlanMask& needs, const ConversionEntry* entry) {
  if (entry == nullptr) return;
  needs.unpack = needs.pack = needs.levels = false;
  needs.plainCopy = IsPlainCopy(*entry);
  needs.direct = !needs.plainCopy;
}

}  // namespace

PlanMask ComputePlanMask(const CachedRequest& request, const ConversionTable& table) {
  const FormatDescription& source = request.sourceFormat;
  const FormatDescription& destination = request.destinationFormat;
  PlanMask needs{};
  FindPlaneWork(needs, request);

  const bool onlyRepacks = !NeedsPlanes(needs) && !needs.levels;
  if (onlyRepacks && source.format == destination.format) return needs;
  needs.unpack = source.packed;
  needs.pack = destination.packed;

  // A change of family takes the colourimetry along in its own matrix.
  if (source.family != destination.family) needs.colour = false;

  // A direct conversion can also change the family, and with it the colourimetry, or the depth, though never the
  // range. Swapped line pairs only reorder rows, as a flip does, so they keep a change of family on the direct route,
  // which carries alpha; where the depth changes they take the route through planes.
  const bool repacksAfterAll =
      !NeedsPlanes(needs) && !LevelsDiffer(source, destination) && (!needs.swapLinePairs || !needs.levels);
  if (needs.unpack && needs.pack && (onlyRepacks || repacksAfterAll)) {
    TakeDirectRoute(needs, table.Find(FormatOf(source), FormatOf(destination)));
  }
  return needs;
}

}  // namespace krv
