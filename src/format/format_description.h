// What the engine knows of a format: planes, subsampling, depths and levels. It never decides by a format's name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/status.h"
#include "format/format.h"

namespace krv {

// What a plane holds. Y is also the Y' of X'Y'Z'.
enum class Component : uint32_t { Y, U, V, R, G, B, X, Z, Alpha, PairUv, PairVu, Packed, None = 0x7FFFFFFF };

constexpr uint32_t MaskOf(Component component) { return 1U << static_cast<uint32_t>(component); }

constexpr bool IsPair(Component code) { return code == Component::PairUv || code == Component::PairVu; }

constexpr bool IsChroma(Component code) { return code == Component::U || code == Component::V || IsPair(code); }

// Also the index into a descriptor's siting arrays.
enum class Direction : uint8_t { Vertical, Horizontal };

// Both factors are 0 for a component that the format lacks.
struct Subsampling {
  uint8_t vertical;
  uint8_t horizontal;

  constexpr uint8_t Along(Direction direction) const {
    return direction == Direction::Vertical ? vertical : horizontal;
  }
  constexpr uint8_t& Along(Direction direction) { return direction == Direction::Vertical ? vertical : horizontal; }
  bool operator==(const Subsampling&) const = default;
};

template <class T>
using PerPlane = std::array<T, kMaxPlanes>;

inline constexpr PerPlane<Subsampling> k444{{{1, 1}, {1, 1}, {1, 1}}};
inline constexpr PerPlane<Subsampling> k422{{{1, 1}, {1, 2}, {1, 2}}};
inline constexpr PerPlane<Subsampling> k420{{{1, 1}, {2, 2}, {2, 2}}};
inline constexpr PerPlane<Subsampling> k411{{{1, 1}, {1, 4}, {1, 4}}};
inline constexpr PerPlane<Subsampling> k410{{{1, 1}, {2, 4}, {2, 4}}};
inline constexpr PerPlane<Subsampling> k211{{{1, 2}, {1, 4}, {1, 4}}};

// So many samples of a plane take so many bytes.
struct GroupBytes {
  uint8_t bytes = 0;
  uint8_t pixels = 1;
};

// In a packed or semi-planar format, `subsampling`, `bits`, `black` and `white` go by component instead of by plane.
struct FormatDescription {
  uint32_t format = kNoFormat;  // a Format, or the id that DescribeFormat was asked for in vain
  Family family = Family::Yuv;
  bool packed = false;  // some plane holds more than one component
  PerPlane<Component> componentCode{Component::None, Component::None, Component::None, Component::None};
  int32_t planeCount = 0;
  uint8_t groupPixels = 0;             // pixels in the repeating group of a one-plane format, else 0
  PerPlane<uint32_t> componentMask{};  // MaskOf each component that shares the plane
  bool isFloat = false;                // floats that stand for samples of the other side's depth
  PerPlane<Subsampling> subsampling{};
  PerPlane<int32_t> planeWidth{};  // of the picture that the plane belongs to, before subsampling
  PerPlane<int32_t> planeHeight{};
  PerPlane<uint8_t> bits{};
  PerPlane<GroupBytes> groupBytes{};
  PerPlane<uint8_t> rowAlignment{};  // a mask: the format's rows customarily take whole blocks of mask + 1 bytes
  PerPlane<int32_t> black{};
  PerPlane<int32_t> white{};
};

// A description for no side always has full-range levels.
enum class FormatRole : uint8_t { None, Source, Destination };

// Fills everything but the plane sizes. For an id that names no format, sets only `format` and gives InvalidArgument.
Status DescribeFormat(FormatDescription& description, uint32_t format, FormatRole role, bool fullRange);

// The full-range description of a format that is known to exist.
const FormatDescription& DescriptionOf(Format format);

// The format described. Only a failed DescribeFormat leaves an id there that names none.
constexpr Format FormatOf(const FormatDescription& image) { return static_cast<Format>(image.format); }

// An 8-bit level at another depth.
constexpr int32_t ScaleLevel(int32_t level, int32_t bits) {
  return bits >= 8 ? level << (bits - 8) : level >> (8 - bits);
}

// The white level that leaves `headroom` 8-bit codes above it.
constexpr int32_t LimitedWhite(int32_t headroom, int32_t bits) {
  const int32_t vacatedBits = bits >= 8 ? (1 << (bits - 8)) - 1 : 0;
  return (1 << bits) - 1 - (ScaleLevel(headroom, bits) | vacatedBits);
}

// Whether a component takes chroma levels: limited chroma has less headroom, and its neutral value is half of 2^bits.
constexpr bool HasChromaLevels(const FormatDescription& image, int plane) {
  return image.family == Family::Yuv && plane != kY;
}

// Sets black and white of one component from its bits.
void ResetLevels(FormatDescription& image, bool fullRange, int plane);
// The same for all three colour components.
void ResetLevels(FormatDescription& image, bool fullRange);

void SetPictureSize(FormatDescription& image, const FrameDescriptor& frame);

// Samples in a row of a plane, and rows of a plane.
int32_t PlaneSamples(const FormatDescription& image, int plane);
int32_t PlaneRows(const FormatDescription& image, int plane);

// Bytes from the start of a plane's row to the picture's column `column`.
ptrdiff_t ColumnOffset(const FormatDescription& image, int plane, int64_t column);

// The bytes of a plane's row in a picture `width` pixels wide. A started group counts whole.
ptrdiff_t RowBytes(const FormatDescription& image, int plane, int64_t width);

// The same in whole groups of the plane's bytes, which are never more than the row's pixels.
int32_t RowGroups(const FormatDescription& image, int plane, int64_t width);

bool Is444(const FormatDescription& image);
bool Is422(const FormatDescription& image);
bool Is420(const FormatDescription& image);
bool Is411(const FormatDescription& image);
bool Is410(const FormatDescription& image);
bool Is211(const FormatDescription& image);
bool IsSquareSubsampling(const FormatDescription& image);

// The rows that a step moving whole rows of an interlaced picture must keep together. Chroma row k belongs to field
// k mod 2, as luma row r does to field r mod 2, so chroma subsampled down spans twice its factor of the frame's rows,
// and only a move by whole such spans brings each field's chroma along with its luma. Chroma of full height spans 1.
int32_t InterlacedChromaRows(const FormatDescription& image);

// These look only at the components that both sides have.
bool SubsamplingDiffers(const FormatDescription& a, const FormatDescription& b);
bool LevelsDiffer(const FormatDescription& a, const FormatDescription& b);
bool LevelsOrDepthDiffer(const FormatDescription& a, const FormatDescription& b);

}  // namespace krv
