// RgbRepackRows: the scalar rows between RGB formats.
#include "base/arithmetic.h"
#include "convert/repack/register_repack.h"
#include "convert/repack/repack_row.h"

namespace krv {
namespace {

// Converts rows of pixels between RGB formats one pixel at a time, and enters each conversion in
// the table under its source and sink formats. Most rows are plain repacking, where RepackRow
// needs nothing but the two formats. The pair R24P and B32F also changes the number type, so its
// rows name a colour step: a Row reads the source, passes each colour through the step and writes
// the sink. Both steps scale by this constant, 255, and must go on sharing it for the two
// directions to agree.
constexpr float kWhite = MaxCode(8);

// Nothing is clamped here: codes from 0 to 255 give 0 to 1, and a larger code would give a value
// above 1.
struct CodesToUnitFloats {
  Colour<float> operator()(const Colour<int32_t>& rgb) const {
    // The divisor is a float, so each code is promoted before the division: 51 gives 0.2. With an
    // integer divisor every code below 255 would become 0.
    return {rgb[kR] / kWhite, rgb[kG] / kWhite, rgb[kB] / kWhite};
  }
};

// Takes any finite input, since Code limits each channel by itself. A colour outside the unit
// range can therefore change hue as well as brightness.
struct UnitFloatsToCodes {
  Colour<int32_t> operator()(const Colour<float>& rgb) const { return {Code(rgb[kR]), Code(rgb[kG]), Code(rgb[kB])}; }

  // The clamp comes before the cast because converting a float that the integer cannot hold is
  // undefined in C++. The cast drops the fraction and does not round: 0.5 becomes 127.5 and then
  // 127. An input of 1.2 becomes 306 and is held at 255, and -0.1 ends at 0.
  static int32_t Code(float value) { return static_cast<int32_t>(Clamp(value * kWhite, 0.0F, kWhite)); }
};

using BGRAToARGBRow = RepackRow<BGRA, ARGB>;
using BGRAToRGBARow = RepackRow<BGRA, RGBA>;
using BGRAToBGR4Row = RepackRow<BGRA, BGR4>;
using BGRAToRGB3Row = RepackRow<BGRA, RGB3>;
using BGRAToBGR3Row = RepackRow<BGRA, BGR3>;
using BGRAToR555Row = RepackRow<BGRA, R555>;
using BGRAToR565Row = RepackRow<BGRA, R565>;
using BGRAToR24PRow = RepackRow<BGRA, R24P>;

using ARGBToBGRARow = RepackRow<ARGB, BGRA>;
using ARGBToRGBARow = RepackRow<ARGB, RGBA>;
using ARGBToBGR4Row = RepackRow<ARGB, BGR4>;
using ARGBToRGB3Row = RepackRow<ARGB, RGB3>;
using ARGBToBGR3Row = RepackRow<ARGB, BGR3>;
using ARGBToR555Row = RepackRow<ARGB, R555>;
using ARGBToR565Row = RepackRow<ARGB, R565>;
using ARGBToR24PRow = RepackRow<ARGB, R24P>;

using RGBAToBGRARow = RepackRow<RGBA, BGRA>;
using RGBAToARGBRow = RepackRow<RGBA, ARGB>;
using RGBAToBGR4Row = RepackRow<RGBA, BGR4>;
using RGBAToRGB3Row = RepackRow<RGBA, RGB3>;
using RGBAToBGR3Row = RepackRow<RGBA, BGR3>;
using RGBAToR555Row = RepackRow<RGBA, R555>;
using RGBAToR565Row = RepackRow<RGBA, R565>;
using RGBAToR24PRow = RepackRow<RGBA, R24P>;

using BGR4ToBGRARow = RepackRow<BGR4, BGRA>;
using BGR4ToARGBRow = RepackRow<BGR4, ARGB>;
using BGR4ToRGBARow = RepackRow<BGR4, RGBA>;
using BGR4ToRGB3Row = RepackRow<BGR4, RGB3>;
using BGR4ToBGR3Row = RepackRow<BGR4, BGR3>;
using BGR4ToR555Row = RepackRow<BGR4, R555>;
using BGR4ToR565Row = RepackRow<BGR4, R565>;
using BGR4ToR24PRow = RepackRow<BGR4, R24P>;

using RGB3ToBGRARow = RepackRow<RGB3, BGRA>;
using RGB3ToARGBRow = RepackRow<RGB3, ARGB>;
using RGB3ToRGBARow = RepackRow<RGB3, RGBA>;
using RGB3ToBGR4Row = RepackRow<RGB3, BGR4>;
using RGB3ToBGR3Row = RepackRow<RGB3, BGR3>;
using RGB3ToR555Row = RepackRow<RGB3, R555>;
using RGB3ToR565Row = RepackRow<RGB3, R565>;
using RGB3ToR24PRow = RepackRow<RGB3, R24P>;

using BGR3ToBGRARow = RepackRow<BGR3, BGRA>;
using BGR3ToARGBRow = RepackRow<BGR3, ARGB>;
using BGR3ToRGBARow = RepackRow<BGR3, RGBA>;
using BGR3ToBGR4Row = RepackRow<BGR3, BGR4>;
using BGR3ToRGB3Row = RepackRow<BGR3, RGB3>;
using BGR3ToR555Row = RepackRow<BGR3, R555>;
using BGR3ToR565Row = RepackRow<BGR3, R565>;
using BGR3ToR24PRow = RepackRow<BGR3, R24P>;

using R555ToBGRARow = RepackRow<R555, BGRA>;
using R555ToARGBRow = RepackRow<R555, ARGB>;
using R555ToRGBARow = RepackRow<R555, RGBA>;
using R555ToBGR4Row = RepackRow<R555, BGR4>;
using R555ToRGB3Row = RepackRow<R555, RGB3>;
using R555ToBGR3Row = RepackRow<R555, BGR3>;
using R555ToR565Row = RepackRow<R555, R565>;
using R555ToR24PRow = RepackRow<R555, R24P>;

using R565ToBGRARow = RepackRow<R565, BGRA>;
using R565ToARGBRow = RepackRow<R565, ARGB>;
using R565ToRGBARow = RepackRow<R565, RGBA>;
using R565ToBGR4Row = RepackRow<R565, BGR4>;
using R565ToRGB3Row = RepackRow<R565, RGB3>;
using R565ToBGR3Row = RepackRow<R565, BGR3>;
using R565ToR555Row = RepackRow<R565, R555>;
using R565ToR24PRow = RepackRow<R565, R24P>;

using R24PToBGRARow = RepackRow<R24P, BGRA>;
using R24PToARGBRow = RepackRow<R24P, ARGB>;
using R24PToRGBARow = RepackRow<R24P, RGBA>;
using R24PToBGR4Row = RepackRow<R24P, BGR4>;
using R24PToRGB3Row = RepackRow<R24P, RGB3>;
using R24PToBGR3Row = RepackRow<R24P, BGR3>;
using R24PToR555Row = RepackRow<R24P, R555>;
using R24PToR565Row = RepackRow<R24P, R565>;

using R24PToB32FRow = Row<R24P, CodesToUnitFloats, B32F>;
using B32FToR24PRow = Row<B32F, UnitFloatsToCodes, R24P>;
using R30PToAR10Row = RepackRow<R30P, AR10>;
using AR10ToR30PRow = RepackRow<AR10, R30P>;
using R30PToAB10Row = RepackRow<R30P, AB10>;
using AB10ToR30PRow = RepackRow<AB10, R30P>;
using R30PToDPX10Row = RepackRow<R30P, DPX10>;
using DPX10ToR30PRow = RepackRow<DPX10, R30P>;
using R48PTob64aRow = RepackRow<R48P, b64a>;
using b64aToR48PRow = RepackRow<b64a, R48P>;
using R48PToFormat71Row = RepackRow<R48P, Format71>;
using Format71ToR48PRow = RepackRow<Format71, R48P>;

}  // namespace

void RegisterRgbRepackRows(ConversionTable& table) {
  // This call and the eight after it have one source format each, with the other eight formats as
  // sinks. Together they hold every ordered pair of the nine, 72 rows. A tenth format would need
  // one more entry in each of the nine lists and a list of nine for itself.
  AddRows<BGRAToARGBRow, BGRAToRGBARow, BGRAToBGR4Row, BGRAToRGB3Row, BGRAToBGR3Row, BGRAToR555Row, BGRAToR565Row,
          BGRAToR24PRow>(table, Lane::Direct);
  AddRows<ARGBToBGRARow, ARGBToRGBARow, ARGBToBGR4Row, ARGBToRGB3Row, ARGBToBGR3Row, ARGBToR555Row, ARGBToR565Row,
          ARGBToR24PRow>(table, Lane::Direct);
  AddRows<RGBAToBGRARow, RGBAToARGBRow, RGBAToBGR4Row, RGBAToRGB3Row, RGBAToBGR3Row, RGBAToR555Row, RGBAToR565Row,
          RGBAToR24PRow>(table, Lane::Direct);
  AddRows<BGR4ToBGRARow, BGR4ToARGBRow, BGR4ToRGBARow, BGR4ToRGB3Row, BGR4ToBGR3Row, BGR4ToR555Row, BGR4ToR565Row,
          BGR4ToR24PRow>(table, Lane::Direct);
  AddRows<RGB3ToBGRARow, RGB3ToARGBRow, RGB3ToRGBARow, RGB3ToBGR4Row, RGB3ToBGR3Row, RGB3ToR555Row, RGB3ToR565Row,
          RGB3ToR24PRow>(table, Lane::Direct);
  AddRows<BGR3ToBGRARow, BGR3ToARGBRow, BGR3ToRGBARow, BGR3ToBGR4Row, BGR3ToRGB3Row, BGR3ToR555Row, BGR3ToR565Row,
          BGR3ToR24PRow>(table, Lane::Direct);
  AddRows<R555ToBGRARow, R555ToARGBRow, R555ToRGBARow, R555ToBGR4Row, R555ToRGB3Row, R555ToBGR3Row, R555ToR565Row,
          R555ToR24PRow>(table, Lane::Direct);
  AddRows<R565ToBGRARow, R565ToARGBRow, R565ToRGBARow, R565ToBGR4Row, R565ToRGB3Row, R565ToBGR3Row, R565ToR555Row,
          R565ToR24PRow>(table, Lane::Direct);
  AddRows<R24PToBGRARow, R24PToARGBRow, R24PToRGBARow, R24PToBGR4Row, R24PToRGB3Row, R24PToBGR3Row, R24PToR555Row,
          R24PToR565Row>(table, Lane::Direct);
  // These formats do not form a full square. R30P is the hub for AR10, AB10 and DPX10, and R48P
  // for b64a and Format71, so two packed formats such as AR10 and AB10 have no row between them
  // here.
  AddRows<R24PToB32FRow, B32FToR24PRow, R30PToAR10Row, AR10ToR30PRow, R30PToAB10Row, AB10ToR30PRow, R30PToDPX10Row,
          DPX10ToR30PRow, R48PTob64aRow, b64aToR48PRow, R48PToFormat71Row, Format71ToR48PRow>(table, Lane::Direct);
}

}  // namespace krv
