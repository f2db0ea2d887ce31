/*
 * Paints a black border into the destination and shrinks its descriptor to the area inside, so
 * that whoever uses the descriptor next writes only the picture. For each plane, a short byte
 * pattern for black is chosen, the border is measured in rows and bytes, and four rectangles are
 * filled. ValidateBorder has to pass first, because the measuring divides and subtracts without
 * checks of its own.
 */
#include "engine/border.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>

#include "base/arithmetic.h"
#include "format/layouts.h"

namespace krv {
namespace {

// v210 rows are laid out in 128-byte blocks of so many pixels.
constexpr uint32_t kV210BlockPixels = 48;

// Black in one plane: bytes that repeat from the start of any pixel group.
struct FillPattern {
  // Twelve bytes hold the longest pattern, that of Y41P. Only the first length bytes count.
  std::array<uint8_t, 12> bytes;
  size_t length;
};

// T is the width of one stored sample, so the list may take up at most 12 bytes in all.
template <class T>
FillPattern Samples(std::initializer_list<int32_t> samples) {
  FillPattern pattern{.bytes = {}, .length = samples.size() * sizeof(T)};
  for (ptrdiff_t i = 0; i < std::ssize(samples); ++i) StoreSample<T>(pattern.bytes.data(), i, samples.begin()[i]);
  return pattern;
}

// One opaque black pixel.
template <class Layout>
FillPattern BlackPixel(const FormatDescription& format) {
  const int32_t black = format.black[0];
  // In YUV the second and third components are chroma, so they take the neutral code: limited
  // 8-bit black is 16, 128, 128. In RGB all three are black.
  const int32_t other = format.family == Family::Yuv ? NeutralChroma(format.bits[0]) : black;
  FillPattern pattern{.bytes = {}, .length = format.groupBytes[0].bytes};
  uint8_t* const plane = pattern.bytes.data();
  Layout::Store(&plane, 0, {{black, other, other}});
  return pattern;
}

// Black in the float formats, alpha included. B32F holds the 8-bit code over 255, so that limited black lies above 0;
// Y32F puts black and neutral chroma at 0 in either range.
FillPattern FloatBlack(const FormatDescription& format) {
  constexpr auto kB32FWhite = static_cast<float>(MaxCode(kMinDepth));
  const float black = format.format == Format::B32F ? static_cast<float>(format.black[0]) / kB32FWhite : 0.0F;
  FillPattern pattern{.bytes = {}, .length = sizeof black};
  StoreSample<float>(pattern.bytes.data(), 0, black);
  return pattern;
}

// Every sample of the plane alike, be it alpha or padding.
FillPattern UniformPattern(const FormatDescription& format, int plane) {
  const int32_t sample =
      IsChroma(format.componentCode[plane]) ? NeutralChroma(format.bits[plane]) : format.black[plane];
  return IsDeep(format.bits[plane]) ? Samples<uint16_t>({sample}) : Samples<uint8_t>({sample});
}

// The packed formats need a pattern of their own because luma and chroma alternate within a plane.
// U and V have the same neutral code, so formats that differ only in their order share a case.
FillPattern BorderFillPattern(const FormatDescription& format, int plane) {
  const int32_t y = format.black[0];
  const int32_t c = NeutralChroma(format.bits[0]);
  // clang-format off
  switch (format.format) {
    case Format::VUYA: return BlackPixel<VUYA>(format);
    case Format::AYUV: return BlackPixel<AYUV>(format);
    case Format::Y410: return BlackPixel<Y410>(format);
    case Format::Y416: return BlackPixel<Y416>(format);
    case Format::R555: return BlackPixel<R555>(format);
    case Format::R565: return BlackPixel<R565>(format);
    case Format::AR10: return BlackPixel<AR10>(format);
    case Format::AB10: return BlackPixel<AB10>(format);
    case Format::DPX10: return BlackPixel<DPX10>(format);
    case Format::b64a: return BlackPixel<b64a>(format);
    case Format::Format71: return BlackPixel<Format71>(format);
    case Format::UYVY:
    case Format::VYUY: return Samples<uint8_t>({c, y});
    case Format::YUY2:
    case Format::YVYU:
    case Format::Y211: return Samples<uint8_t>({y, c});
    // The ten bits sit at the top of each 16-bit sample, so a black of 64 is stored as 4096.
    case Format::Y210: return Samples<uint16_t>({y << 6, c << 6});
    case Format::Y216: return Samples<uint16_t>({y, c});
    case Format::v216: return Samples<uint16_t>({c, y});
    // Each word holds three 10-bit samples, and words with chroma outside alternate with words
    // with luma outside. Two words therefore repeat correctly. With y = 64 and c = 512 they are
    // 0x20010200 and 0x04080040.
    case Format::v210: return Samples<uint32_t>({c << 20 | y << 10 | c, y << 20 | c << 10 | y});
    // Eight pixels share twelve bytes: four chroma samples alternate with the first four lumas,
    // and the other four lumas follow.
    case Format::Y41P: return Samples<uint8_t>({c, y, c, y, c, y, c, y, y, y, y, y});
    // Four 5-bit lumas lie above two 6-bit chromas. Shifting the whole 8-bit y by 24 puts its top
    // five bits at bit 27, so 16 becomes 2 there. This relies on the low three bits of y being 0,
    // as in 0 and 16, or they would spill into the next field.
    case Format::CLJR: return Samples<uint32_t>({y << 24 | y << 19 | y << 14 | y << 9 | c << 4 | c >> 2});
    case Format::Y32F:
    case Format::B32F: return FloatBlack(format);
    default: return UniformPattern(format, plane);
  }
  // clang-format on
}

// One plane of the whole destination, with the border in its own rows and bytes.
struct BorderedPlane {
  uint8_t* rows;
  ptrdiff_t stride;
  ptrdiff_t rowBytes;
  ptrdiff_t rowCount;
  // The picture takes the rows from innerTop up to but not including innerBottom. The byte offsets
  // innerLeft and innerRight work alike, both counted from the start of the row.
  ptrdiff_t innerTop, innerBottom;
  ptrdiff_t innerLeft, innerRight;
};

BorderedPlane Measure(const TransformOptions& options, const FormatDescription& format, const FrameDescriptor& frame,
                      int plane) {
  // A plane with halved chroma rows turns a top border of 8 into 4 rows. The divisions leave no
  // remainder once KeepsSamplesWhole has agreed.
  const uint32_t factor = format.subsampling[plane].vertical;
  return {.rows = static_cast<uint8_t*>(frame.plane[plane]),
          .stride = frame.stride[plane],
          .rowBytes = RowBytes(format, plane, frame.width),
          .rowCount = frame.height / factor,
          .innerTop = options.borderTop / factor,
          .innerBottom = (frame.height - options.borderBottom) / factor,
          .innerLeft = ColumnOffset(format, plane, options.borderLeft),
          .innerRight = RowBytes(format, plane, frame.width - options.borderRight)};
}

void FillRectangle(const FillPattern& pattern, const BorderedPlane& plane, ptrdiff_t top, ptrdiff_t bottom,
                   ptrdiff_t left, ptrdiff_t right) {
  // Without this, a rectangle of no rows would still have its first row painted, over the picture.
  if (top == bottom || left == right) return;
  const auto bytes = static_cast<size_t>(right - left);
  uint8_t* const first = plane.rows + top * plane.stride + left;
  std::memcpy(first, pattern.bytes.data(), std::min(pattern.length, bytes));
  // Copies what is already painted, doubling it each time. done stays a multiple of the pattern
  // length, so the phase holds, and source and target never overlap. For 12 bytes of pattern in a
  // row of 40, the copies are 12, 12 and 16 bytes.
  for (size_t done = pattern.length; done < bytes; done *= 2) {
    std::memcpy(first + done, first, std::min(done, bytes - done));
  }
  for (ptrdiff_t row = 1; row < bottom - top; ++row) std::memcpy(first + row * plane.stride, first, bytes);
}

void FillBorderRows(const FillPattern& pattern, const BorderedPlane& plane) {
  FillRectangle(pattern, plane, 0, plane.innerTop, 0, plane.rowBytes);
  FillRectangle(pattern, plane, plane.innerBottom, plane.rowCount, 0, plane.rowBytes);
}

// Covers only the rows between the top and bottom borders, which FillBorderRows has painted in
// full. The pattern starts afresh at innerRight, so that has to be the start of a pixel group.
void FillBorderColumns(const FillPattern& pattern, const BorderedPlane& plane) {
  FillRectangle(pattern, plane, plane.innerTop, plane.innerBottom, 0, plane.innerLeft);
  FillRectangle(pattern, plane, plane.innerTop, plane.innerBottom, plane.innerRight, plane.rowBytes);
}

bool KeepsGroupsWhole(const TransformOptions& options, const FormatDescription& format, uint32_t width) {
  // A format without groups sets no such rule, and the remainders below must not be taken by 0.
  if (format.groupPixels == 0) return true;
  const bool isV210 = format.format == Format::v210;
  const uint32_t group = isV210 ? kV210BlockPixels : format.groupPixels;
  const bool endsFreely = isV210 && options.borderRight == 0;
  // The right edge is tested by its distance from the start of the row. A v210 frame 1280 wide may
  // have a right border of 32, as 1248 is 26 blocks, but not one of 48. With no right border the
  // picture may end within a block.
  return options.borderLeft % group == 0 && (endsFreely || (width - options.borderRight) % group == 0);
}

// The frame's own size is known to be a multiple of the subsampling.
bool KeepsSamplesWhole(const TransformOptions& options, const FormatDescription& format) {
  return std::all_of(format.subsampling.begin(), format.subsampling.begin() + kColourComponents, [&](Subsampling s) {
    return options.borderLeft % s.horizontal == 0 && options.borderRight % s.horizontal == 0 &&
           options.borderTop % s.vertical == 0 && options.borderBottom % s.vertical == 0;
  });
}

// A top border moves the picture down by its rows; a bottom one moves nothing.
bool KeepsFieldsApart(const TransformOptions& options, const FormatDescription& format, bool fields) {
  // If four rows are needed to hold both fields of chroma, a top border of 4 passes and one of 2
  // is refused.
  return !fields || options.borderTop % InterlacedChromaRows(format) == 0;
}

}  // namespace

Status ValidateBorder(const TransformOptions& options, const FormatDescription& format,
                      const FrameDescriptor& destination, bool fields) {
  // The sums are made in 64 bits so that two huge borders cannot wrap round to a small one. This
  // test comes first, so the later width - borderRight cannot fall below 0, and at least one pixel
  // remains each way.
  const bool valid = uint64_t{options.borderLeft} + options.borderRight < destination.width &&
                     uint64_t{options.borderTop} + options.borderBottom < destination.height &&
                     KeepsGroupsWhole(options, format, destination.width) && KeepsSamplesWhole(options, format) &&
                     KeepsFieldsApart(options, format, fields);
  return valid ? Status::Ok : Status::InvalidArgument;
}

void ApplyDestinationBorder(const TransformOptions& options, const FormatDescription& format,
                            FrameDescriptor& destination) {
  for (int p = 0; p < format.planeCount; ++p) {
    const FillPattern pattern = BorderFillPattern(format, p);
    const BorderedPlane plane = Measure(options, format, destination, p);
    FillBorderRows(pattern, plane);
    FillBorderColumns(pattern, plane);
    // Moves the plane to the first byte of the picture. The stride stays, so each step down still
    // skips the side borders.
    destination.plane[p] = plane.rows + plane.innerTop * plane.stride + plane.innerLeft;
  }
  // Changed only after the loop, because Measure needs the full size for every plane. A second
  // call on the same descriptor would add another border inside the first.
  destination.width -= options.borderLeft + options.borderRight;
  destination.height -= options.borderTop + options.borderBottom;
}

}  // namespace krv
