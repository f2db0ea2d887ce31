// The colour of one pixel of any 4:4:4 format, read and written through the library's own layouts.
#pragma once

#include <algorithm>
#include <cstddef>

#include "format/layouts.h"

namespace krv::test {

// In the order of the planes, so Y, V, U. A float holds any code exactly.
using Triple = Colour<float>;

template <class Visitor, class... Layouts>
bool VisitOneOf(Format format, const Visitor& visit, Layouts... layouts) {
  return ((format == Layouts::kFormat && (visit(layouts), true)) || ...);
}

// Planar words serve every deep format that has no layout of its own.
template <class Visitor>
void VisitLayout(Format format, const Visitor& visit) {
  if (VisitOneOf(format, visit, BGRA{}, ARGB{}, BGR4{}, RGBA{}, RGB3{}, BGR3{}, R555{}, R565{}, DPX10{}, B32F{}, R24P{},
                 VUYA{}, AYUV{}, Y32F{}, YV24{}, XYZ8{}, XYZ12{}, PXY8{})) {
    return;
  }
  visit(PXYxx{});
}

inline Triple LoadColour(Format format, ConstPlanes src, ptrdiff_t x) {
  Triple colour;
  VisitLayout(format, [&](auto layout) { std::ranges::copy(layout.Load(src, x).colour, colour.begin()); });
  return colour;
}

inline void StoreColour(Format format, Planes dst, ptrdiff_t x, const Triple& colour) {
  VisitLayout(format, [&]<class Layout>(Layout) {
    Pixel<typename Layout::Value> pixel{};
    std::ranges::copy(colour, pixel.colour.begin());
    Layout::Store(dst, x, pixel);
  });
}

}  // namespace krv::test
