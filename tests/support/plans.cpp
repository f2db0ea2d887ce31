/*
 * Turns conversion plans into short texts that tests can compare. PlanOfLastCall checks its
 * arguments, then hands the context's cached request to PlanOf, which plans it afresh for TextOf
 * to print.
 */
#include "support/plans.h"

#include <iterator>
#include <sstream>
#include <utility>
#include <vector>

namespace krv::test {

ConverterContext& Inside(const Context& context) { return *reinterpret_cast<ConverterContext*>(context.get()); }

std::string TextOf(const ConversionPlan& plan) {
  const char* const kinds[] = {"",      "matrix", "brightness", "sharpen", "overlay", "vUp",     "vDown", "hUp",
                               "hDown", "width",  "height",     "widen",   "range",   "vFilter", "copy",  "swap"};
  // Catches a kind added without a name, but not a changed order, which would print wrong names.
  static_assert(std::size(kinds) == static_cast<size_t>(StageKind::None));
  std::vector<std::pair<std::string, int>> runs;
  for (int k = 0; k < plan.stepCount; ++k) {
    const StageKind kind = plan.steps[k].kind;
    // Image k is what step k reads and image k + 1 what it writes, so a conversion is named after
    // its result.
    const FormatDescription& image = plan.images[k + 1];
    std::string name = kind == StageKind::Convert ? ModelOf(FormatOf(image)).Name() : kinds[static_cast<int>(kind)];
    if (kind == StageKind::HorizontalScaler || kind == StageKind::VerticalScaler) {
      // A scaler step that starts at a later plane adds nothing and does not break a run, so
      // scaling plane by plane prints once, with the size of plane 0.
      if (plan.steps[k].inputPlanes[0] != 0) continue;
      name += std::to_string(kind == StageKind::VerticalScaler ? image.planeHeight[0] : image.planeWidth[0]);
    }
    // Only neighbours merge: sharpen, sharpen, matrix gives "sharpen*2 matrix".
    if (runs.empty() || runs.back().first != name) runs.emplace_back(name, 0);
    ++runs.back().second;
  }
  std::ostringstream text;
  for (const auto& [name, length] : runs) {
    text << ' ' << name;
    if (length > 1) text << '*' << length;
  }
  return text.str().substr(1);
}

std::string PlanOf(const CachedRequest& request, const ConversionTable& table) {
  ConversionPlan plan;
  const Status status = PlanConversion(plan, request, table);
  if (status != Status::Ok) return status == Status::InvalidArgument ? "refused" : "unsupported";
  return TextOf(plan);
}

// The arguments only decide whether the call is refused. The plan comes from the cached request,
// so they must be those of the context's last call.
std::string PlanOfLastCall(const Context& context, FrameDescriptor destination, FrameDescriptor source,
                           TransformOptions options) {
  const ConverterContext& inside = Inside(context);
  HostRequest checked{destination, source, options};
  if (NormalizeRequest(checked, inside.features) != Status::Ok) return "refused";
  return PlanOf(inside.cached, inside.conversionTable);
}

}  // namespace krv::test
