// A second account of all 99 memory layouts that shares nothing with the library's, for tests to read and write
// frames by.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "krv.h"

namespace krv::test {

enum class Space : uint8_t { Yuv, Rgb, Xyz };

struct ModelComponent {
  struct Place {
    int byte;   // of its word, within the group
    int shift;  // of its field, within the word
  };

  int plane = 0;
  int across = 1;  // subsampling
  int down = 1;
  int groupBytes = 0;
  std::vector<Place> places;  // of each of its samples in a group; none if the format does not store it
  int wordBytes = 1;
  int bits = 8;  // fewer than the depth: the field holds the top bits
};

struct ModelFormat {
  KRVFormat id;
  Space space;
  int depth;
  std::array<ModelComponent, 3> components;  // Y, U, V or R, G, B or X, Y, Z
  bool bigEndian = false;
  bool isFloat = false;

  std::string Name() const;
  int PlaneCount() const;
  size_t RowBytes(int plane, uint32_t width) const;
  uint32_t Rows(int plane, uint32_t height) const { return height / (plane == 0 ? 1 : components[1].down); }

  // Sample i of a component in a row of its plane: a code at the format's depth, or the float as it is.
  double Read(const uint8_t* row, int component, size_t i) const;
  void Write(uint8_t* row, int component, size_t i, double value) const;
};

const std::vector<ModelFormat>& ModelFormats();
const ModelFormat& ModelOf(KRVFormat id);

}  // namespace krv::test
