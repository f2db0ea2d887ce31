// The scalar rows between YUV formats of the same subsampling.
#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

#include "base/arithmetic.h"
#include "convert/repack/float_yuv_params.h"
#include "convert/repack/register_repack.h"
#include "convert/repack/repack_row.h"

namespace krv {
namespace {

// This core turns integer YUV codes into floats one component at a time, by taking off the
// component's zero, dividing by its scale and clamping. FloatYuvToCodes goes the other way with a
// scale, an offset and limits of its own kind, so both read one record type but different fields
// of it.
struct CodesToFloatYuv {
  using Params = FloatYuvScaleRowParams;
  Params params;

  Colour<float> operator()(const Colour<int32_t>& codes) const {
    Colour<float> values;
    for (int c = 0; c < kColourComponents; ++c) {
      const FloatYuvScale& of = params.components[c];
      // The clamp comes last because codes outside the nominal range are legal input: with a zero
      // of 16 and a scale of 219, code 16 gives 0, while code 255 gives 239 / 219, about 1.09, and
      // is cut to the component's maximum.
      values[c] = Clamp((codes[c] - of.zero) / of.scale, kFloatYuvMinimum[c], kFloatYuvMaximum[c]);
    }
    return values;
  }
};

struct FloatYuvToCodes {
  using Params = FloatYuvScaleRowParams;
  Params params;

  Colour<int32_t> operator()(const Colour<float>& values) const {
    Colour<int32_t> codes;
    for (int c = 0; c < kColourComponents; ++c) {
      const FloatYuvScale& of = params.components[c];
      // The cast truncates and no half is added here, so the rounding must already be inside
      // offset: with a scale of 219 and an offset of 16.5, 0.25 becomes 71.25 and then 71.
      // Clamping before the cast keeps a huge float from overflowing the integer.
      codes[c] = static_cast<int32_t>(Clamp(values[c] * of.scale + of.offset, of.black, of.white));
    }
    return codes;
  }
};

// A grey picture is 4:2:2 without its chroma.
template <class T>
void CopyLuma(Planes dst, ConstPlanes src, int32_t count, const void* /*params*/) {
  // The count is in samples and the planes are byte pointers, hence the factor. The guard also
  // stops a negative count, which the cast to size_t would turn into an enormous length. No chroma
  // pointer is touched on either side.
  if (count > 0) std::memcpy(dst[kY], src[kY], static_cast<size_t>(count) * sizeof(T));
}

// Writes a 4:2:2 row from a grey one: the luma through CopyLuma, then one constant over both
// chroma planes. A count of 6 gives six luma samples and three in each chroma plane. An odd count
// would leave the last pixel without chroma of its own, so AddGreyRows enters these rows with a
// step of two.
template <int kDepth>
void AddNeutralChroma(Planes dst, ConstPlanes src, int32_t count, const void* params) {
  using Sample = std::conditional_t<IsDeep(kDepth), uint16_t, uint8_t>;
  CopyLuma<Sample>(dst, src, count, params);
  for (uint8_t* chroma : {dst[kV], dst[kU]}) {
    if constexpr (IsDeep(kDepth)) {
      // A plain fill through the byte pointer would write one byte per element, so 16-bit samples
      // need a fill of their own.
      FillRow16(chroma, NeutralChroma(kDepth), count / 2);
    } else {
      std::fill_n(chroma, count / 2, NeutralChroma(kDepth));
    }
  }
}

using UYVYToYUY2Row = SiteRow<UYVY, YUY2>;
using UYVYToYVYURow = SiteRow<UYVY, YVYU>;
using UYVYToVYUYRow = SiteRow<UYVY, VYUY>;
using UYVYToYV16Row = SiteRow<UYVY, YV16>;
using YUY2ToUYVYRow = SiteRow<YUY2, UYVY>;
using YUY2ToYVYURow = SiteRow<YUY2, YVYU>;
using YUY2ToVYUYRow = SiteRow<YUY2, VYUY>;
using YUY2ToYV16Row = SiteRow<YUY2, YV16>;
using YVYUToUYVYRow = SiteRow<YVYU, UYVY>;
using YVYUToYUY2Row = SiteRow<YVYU, YUY2>;
using YVYUToVYUYRow = SiteRow<YVYU, VYUY>;
using YVYUToYV16Row = SiteRow<YVYU, YV16>;
using VYUYToUYVYRow = SiteRow<VYUY, UYVY>;
using VYUYToYUY2Row = SiteRow<VYUY, YUY2>;
using VYUYToYVYURow = SiteRow<VYUY, YVYU>;
using VYUYToYV16Row = SiteRow<VYUY, YV16>;
using YV16ToUYVYRow = SiteRow<YV16, UYVY>;
using YV16ToYUY2Row = SiteRow<YV16, YUY2>;
using YV16ToYVYURow = SiteRow<YV16, YVYU>;
using YV16ToVYUYRow = SiteRow<YV16, VYUY>;

using Y210ToW210Row = SiteRow<Y210, W210>;
using W210ToY210Row = SiteRow<W210, Y210>;
using Y216ToW216Row = SiteRow<Y216, W216>;
using W216ToY216Row = SiteRow<W216, Y216>;
using v210ToW210Row = SiteRow<v210, W210>;
using W210Tov210Row = SiteRow<W210, v210>;
using v216ToW216Row = SiteRow<v216, W216>;
using W216Tov216Row = SiteRow<W216, v216>;

using Y41PToCLJRRow = SiteRow<Y41P, CLJR, 8>;
using CLJRToY41PRow = SiteRow<CLJR, Y41P, 8>;
using Y41PToFmt411PRow = SiteRow<Y41P, Fmt411P, 8>;
using Fmt411PToY41PRow = SiteRow<Fmt411P, Y41P, 8>;
using CLJRToFmt411PRow = SiteRow<CLJR, Fmt411P, 8>;
using Fmt411PToCLJRRow = SiteRow<Fmt411P, CLJR, 8>;
using Y211ToFmt211PRow = SiteRow<Y211, Fmt211P, 4>;
using Fmt211PToY211Row = SiteRow<Fmt211P, Y211, 4>;

using AYUVToVUYARow = RepackRow<AYUV, VUYA>;
using VUYAToAYUVRow = RepackRow<VUYA, AYUV>;
using AYUVToYV24Row = RepackRow<AYUV, YV24>;
using YV24ToAYUVRow = RepackRow<YV24, AYUV>;
using VUYAToYV24Row = RepackRow<VUYA, YV24>;
using YV24ToVUYARow = RepackRow<YV24, VUYA>;
using Y410ToW410Row = RepackRow<Y410, W410>;
using W410ToY410Row = RepackRow<W410, Y410>;
using Y416ToW416Row = RepackRow<Y416, W416>;
using W416ToY416Row = RepackRow<W416, Y416>;

using YV24ToY32FRow = Row<YV24, CodesToFloatYuv, Y32F>;
using Y32FToYV24Row = Row<Y32F, FloatYuvToCodes, YV24>;
using W4xxToY32FRow = Row<W4xx, CodesToFloatYuv, Y32F>;
using Y32FToW4xxRow = Row<Y32F, FloatYuvToCodes, W4xx>;

// Copying depends only on the width of a sample, so this instance and the 16-bit one below cover
// every depth. The opposite direction needs an instance for each depth, because the neutral chroma
// value changes with it.
constexpr RowFunction YV16ToGRAYRow = CopyLuma<uint8_t>;
constexpr RowFunction W2xxToYxxRow = CopyLuma<uint16_t>;
constexpr RowFunction GRAYToYV16Row = AddNeutralChroma<8>;
constexpr RowFunction Y09ToW209Row = AddNeutralChroma<9>;
constexpr RowFunction Y10ToW210Row = AddNeutralChroma<10>;
constexpr RowFunction Y11ToW211Row = AddNeutralChroma<11>;
constexpr RowFunction Y12ToW212Row = AddNeutralChroma<12>;
constexpr RowFunction Y13ToW213Row = AddNeutralChroma<13>;
constexpr RowFunction Y14ToW214Row = AddNeutralChroma<14>;
constexpr RowFunction Y15ToW215Row = AddNeutralChroma<15>;
constexpr RowFunction Y16ToW216Row = AddNeutralChroma<16>;

void AddGreyRows(ConversionTable& table) {
  constexpr int32_t kPair = 2;
  // The entries stand in order of depth, from 8 to 16, because the loop picks them by position. A
  // depth added to the range needs its entry here too, or the index runs past the end.
  constexpr std::array kFromGrey{GRAYToYV16Row, Y09ToW209Row, Y10ToW210Row, Y11ToW211Row, Y12ToW212Row,
                                 Y13ToW213Row,  Y14ToW214Row, Y15ToW215Row, Y16ToW216Row};
  for (int depth = kMinDepth; depth <= kMaxDepth; ++depth) {
    const RowFunction toGrey = IsDeep(depth) ? W2xxToYxxRow : YV16ToGRAYRow;
    SetRow(table.Pair(kPlanarYuv422[depth], kGrey[depth]), Lane::Direct, toGrey, kPair);
    // With a kMinDepth of 8, depth 10 picks entry 2, Y10ToW210Row.
    SetRow(table.Pair(kGrey[depth], kPlanarYuv422[depth]), Lane::Direct, kFromGrey[depth - kMinDepth], kPair);
  }
}

// The 8-bit pair has formats fixed in its row types, while one pair of row types serves all the
// deep formats, since the depth reaches the cores only through the numbers in their params.
void AddFloatRows(ConversionTable& table) {
  AddRows<YV24ToY32FRow, Y32FToYV24Row>(table, Lane::Direct);
  for (int depth = kMinDeepDepth; depth <= kMaxDepth; ++depth) {
    SetRow(table.Pair(kPlanarYuv444[depth], Format::Y32F), Lane::Direct, W4xxToY32FRow::Run);
    SetRow(table.Pair(Format::Y32F, kPlanarYuv444[depth]), Lane::Direct, Y32FToW4xxRow::Run);
  }
}

// Ten bits at the top of a word are the top of a 16-bit sample. The planner turns these entries into row copies.
void AddPlainCopies(ConversionTable& table) {
  // A 16-bit sample 0xABCD, for example, read as ten bits at the top of the word, is code 0x2AF.
  // Only the direction towards ten bits is entered here.
  SetRow(table.Pair(Format::Y216, Format::Y210), Lane::Direct, CopyRow);
  SetRow(table.Pair(Format::P216, Format::P210), Lane::Direct, CopyRow);
  SetRow(table.Pair(Format::P016, Format::P010), Lane::Direct, CopyRow);
}

}  // namespace

// No pair of formats is entered twice across these calls, so none overwrites what another has set.
void RegisterYuvRepackRows(ConversionTable& table) {
  // Five 8-bit 4:2:2 layouts are joined directly in all twenty directions.
  AddRows<UYVYToYUY2Row, UYVYToYVYURow, UYVYToVYUYRow, UYVYToYV16Row, YUY2ToUYVYRow, YUY2ToYVYURow, YUY2ToVYUYRow,
          YUY2ToYV16Row, YVYUToUYVYRow, YVYUToYUY2Row, YVYUToVYUYRow, YVYUToYV16Row, VYUYToUYVYRow, VYUYToYUY2Row,
          VYUYToYVYURow, VYUYToYV16Row, YV16ToUYVYRow, YV16ToYUY2Row, YV16ToYVYURow, YV16ToVYUYRow>(table,
                                                                                                    Lane::Direct);
  // The deep packed layouts are joined only with the planar format of their own depth, not with
  // one another.
  AddRows<Y210ToW210Row, W210ToY210Row, Y216ToW216Row, W216ToY216Row, v210ToW210Row, W210Tov210Row, v216ToW216Row,
          W216Tov216Row>(table, Lane::Direct);
  AddRows<Y41PToCLJRRow, CLJRToY41PRow, Y41PToFmt411PRow, Fmt411PToY41PRow, CLJRToFmt411PRow, Fmt411PToCLJRRow,
          Y211ToFmt211PRow, Fmt211PToY211Row>(table, Lane::Direct);
  AddRows<AYUVToVUYARow, VUYAToAYUVRow, AYUVToYV24Row, YV24ToAYUVRow, VUYAToYV24Row, YV24ToVUYARow, Y410ToW410Row,
          W410ToY410Row, Y416ToW416Row, W416ToY416Row>(table, Lane::Direct);
  AddGreyRows(table);
  AddFloatRows(table);
  AddPlainCopies(table);
}

}  // namespace krv
