// The RgbRepackKernels that pack and unpack bit fields.
#include "convert/repack/register_repack.h"
#include "convert/repack/repack_kernel.h"
#include "convert/row.h"

namespace krv {
namespace {

using BGRAToR555Kernel = WordKernel<BGRA, R555, 8>;
using R555ToBGRAKernel = WordKernel<R555, BGRA, 8>;
using ARGBToR555Kernel = WordKernel<ARGB, R555, 8>;
using R555ToARGBKernel = WordKernel<R555, ARGB, 8>;
using BGR4ToR555Kernel = WordKernel<BGR4, R555, 4>;
using R555ToBGR4Kernel = WordKernel<R555, BGR4, 8>;
using RGB3ToR555Kernel = WordKernel<RGB3, R555, 8>;
using R555ToRGB3Kernel = WordKernel<R555, RGB3, 8>;
using BGR3ToR555Kernel = WordKernel<BGR3, R555, 4>;
using R555ToBGR3Kernel = WordKernel<R555, BGR3, 8>;
using R24PToR555Kernel = WordKernel<R24P, R555, 8>;
using R555ToR24PKernel = WordKernel<R555, R24P, 8>;

using BGRAToR565Kernel = WordKernel<BGRA, R565, 8>;
using R565ToBGRAKernel = WordKernel<R565, BGRA, 8>;
using ARGBToR565Kernel = WordKernel<ARGB, R565, 8>;
using R565ToARGBKernel = WordKernel<R565, ARGB, 8>;
using BGR4ToR565Kernel = WordKernel<BGR4, R565, 4>;
using R565ToBGR4Kernel = WordKernel<R565, BGR4, 8>;
using RGB3ToR565Kernel = WordKernel<RGB3, R565, 8>;
using R565ToRGB3Kernel = WordKernel<R565, RGB3, 8>;
using BGR3ToR565Kernel = WordKernel<BGR3, R565, 4>;
using R565ToBGR3Kernel = WordKernel<R565, BGR3, 8>;
using R24PToR565Kernel = WordKernel<R24P, R565, 8>;
using R565ToR24PKernel = WordKernel<R565, R24P, 8>;

using R555ToR565Kernel = WordKernel<R555, R565, 8>;
using R565ToR555Kernel = WordKernel<R565, R555, 8>;

using R30PToAR10Kernel = WordKernel<R30P, AR10, 4>;
using AR10ToR30PKernel = WordKernel<AR10, R30P, 4>;
using R30PToAB10Kernel = WordKernel<R30P, AB10, 4>;
using AB10ToR30PKernel = WordKernel<AB10, R30P, 4>;
using R30PToDPX10Kernel = WordKernel<R30P, DPX10, 8>;
using DPX10ToR30PKernel = WordKernel<DPX10, R30P, 8>;

}  // namespace

// Enters the kernels named above. AddKernels is given only kernel types, so source and sink come
// from those, and a new alias has no effect until it joins one of these lists. SameLanes hands the
// 16-bit words on unchanged, which leaves any change of field width to the layouts that load and
// store them.
void RegisterRgbFieldKernels(ConversionTable& table) {
  // R555 to and from six other layouts. The last template argument belongs to one direction, not
  // to the pair: BGR4 and BGR3 go to R555 with 4 and come back with 8.
  AddKernels<BGRAToR555Kernel, R555ToBGRAKernel, ARGBToR555Kernel, R555ToARGBKernel, BGR4ToR555Kernel, R555ToBGR4Kernel,
             RGB3ToR555Kernel, R555ToRGB3Kernel, BGR3ToR555Kernel, R555ToBGR3Kernel, R24PToR555Kernel,
             R555ToR24PKernel>(table, Lane::Direct);
  // The same six layouts for R565, with the same multiples as for R555.
  AddKernels<BGRAToR565Kernel, R565ToBGRAKernel, ARGBToR565Kernel, R565ToARGBKernel, BGR4ToR565Kernel, R565ToBGR4Kernel,
             RGB3ToR565Kernel, R565ToRGB3Kernel, BGR3ToR565Kernel, R565ToBGR3Kernel, R24PToR565Kernel,
             R565ToR24PKernel>(table, Lane::Direct);
  // The lists above never join R555 and R565, so their direct conversions are entered separately.
  AddKernels<R555ToR565Kernel, R565ToR555Kernel>(table, Lane::Direct);
  // R30P is on one side of each pair, so AR10, AB10 and DPX10 get no kernel among themselves here.
  // The pairs with DPX10 use a multiple of 8, the others 4.
  AddKernels<R30PToAR10Kernel, AR10ToR30PKernel, R30PToAB10Kernel, AB10ToR30PKernel, R30PToDPX10Kernel,
             DPX10ToR30PKernel>(table, Lane::Direct);
}

}  // namespace krv
