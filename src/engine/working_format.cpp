/*
 * Picks the planar format for the middle of a conversion, by subsampling pattern first, then by
 * depth and, for 4:4:4, by family. It also works out which planes take part on each side of a
 * conversion step, which can depend on the layout of the opposite side.
 */
#include "engine/working_format.h"

namespace krv {
namespace {

constexpr int kPairPlane = 1;

Format Planar444(Family family, int32_t depth) {
  if (family == Family::Yuv) return kPlanarYuv444[depth];
  return family == Family::Rgb ? kPlanarRgb[depth] : kPlanarXyz[depth];
}

// Only YUV is subsampled, and the rarer patterns exist at 8 bits alone.
Format PlanarSubsampled(const FormatDescription& image, int32_t depth) {
  if (Is422(image)) return kPlanarYuv422[depth];
  if (Is420(image)) return kPlanarYuv420[depth];
  if (depth != kMinDepth) return kNoFormat;
  if (Is411(image)) return Format::Fmt411P;
  if (Is410(image)) return Format::Fmt410P;
  return Is211(image) ? Format::Fmt211P : kNoFormat;
}

// From NV12 to planar 4:2:0 this gives plane 1 for the input and planes 2 and 1 for the output, U
// before V as in the pair. A one-plane packed format gives plane 0, facing all three planes of a
// planar one.
PlaneMap PlanesFacing(const FormatDescription& image, const FormatDescription& other) {
  if (image.packed) return OnePlane(IsPair(image.componentCode[kPairPlane]) ? kPairPlane : 0);
  switch (other.componentCode[kPairPlane]) {
    case Component::PairUv:
      return {2, {kU, kV}};
    case Component::PairVu:
      return {2, {kV, kU}};
    default:
      return kThreePlanes;
  }
}

}  // namespace

Format ChooseWorkingFormat(const ConversionTable& table, const FormatDescription& image, Family wanted,
                           int32_t floatDepth) {
  const int32_t depth = image.isFloat ? floatDepth : image.bits[0];
  if (!Is444(image)) return PlanarSubsampled(image, depth);
  const Format candidate = Planar444(wanted, depth);
  // The image's own family is the fallback when the table has no single step to the wanted one, so
  // a caller must expect either family.
  return table.Find(FormatOf(image), candidate) != nullptr ? candidate : Planar444(image.family, depth);
}

Format FormatFromDescription(const FormatDescription& image) {
  const int32_t depth = image.bits[0];
  if (image.bits[1] != depth || image.bits[2] != depth) return kNoFormat;
  return Is444(image) ? Planar444(image.family, depth) : PlanarSubsampled(image, depth);
}

void SelectFamilyConversion(PlaneMap& inputPlanes, PlaneMap& outputPlanes, const FormatDescription& input,
                            const FormatDescription& output) {
  inputPlanes = PlanesFacing(input, output);
  outputPlanes = PlanesFacing(output, input);
}

}  // namespace krv
