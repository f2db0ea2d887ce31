// The semi-planar formats and their planar counterparts.
//
// The routines between them see chroma only and count pairs. They do not know the order within a pair: the planner
// hands them the two separate planes in that order.
#pragma once

#include <array>

#include "format/format.h"

namespace krv {

struct SemiPlanarPair {
  Format planar;
  Format semiPlanar;
  bool deep;
};

inline constexpr std::array<SemiPlanarPair, 9> kSemiPlanarPairs{{
    {Format::YV24, Format::NV24, false},
    {Format::YV12, Format::NV12, false},
    {Format::YV12, Format::NV21, false},
    {Format::W010, Format::Fmt010P, true},
    {Format::W210, Format::Fmt210P, true},
    {Format::W016, Format::P010, true},
    {Format::W016, Format::P016, true},
    {Format::W216, Format::P210, true},
    {Format::W216, Format::P216, true},
}};

}  // namespace krv
