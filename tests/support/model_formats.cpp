/*
 * Describes pixel formats as plain data, and reads and writes single samples by that description.
 * The builders start from Blank and fill in where each component's samples lie in a repeating
 * group of bytes; MakeFormats gathers the results in one sorted list, which is built on first use
 * and then kept. Read and Write both go through Word, which turns a component and a sample's index
 * into an address, a shift and a byte order.
 */
#include "support/model_formats.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace krv::test {
namespace {

using Places = std::vector<ModelComponent::Place>;

// Subsampling applies to the second and third components only. The places and group sizes are
// still missing here and come from Spell or Fields.
ModelFormat Blank(KRVFormat id, Space space, int depth, int across = 1, int down = 1) {
  ModelFormat format{id, space, depth, {}};
  for (int c = 0; c < 3; ++c) {
    ModelComponent& component = format.components[c];
    component.across = c == 0 ? 1 : across;
    component.down = c == 0 ? 1 : down;
    component.wordBytes = depth > 8 ? 2 : 1;
    component.bits = depth;
  }
  return format;
}

// Gives a plane the samples that `order` spells, one letter for each word of its group.
void Spell(ModelFormat& format, int plane, std::string_view order, int shift = 0) {
  const std::string_view letters = format.space == Space::Yuv ? "YUV" : format.space == Space::Rgb ? "RGB" : "XYZ";
  for (int word = 0; word < static_cast<int>(order.size()); ++word) {
    const size_t c = letters.find(order[word]);
    // A letter that names no component, such as A or -, gets no place but still takes up a word of
    // the group.
    if (c == std::string_view::npos) continue;
    ModelComponent& component = format.components[c];
    component.plane = plane;
    component.groupBytes = static_cast<int>(order.size()) * component.wordBytes;
    // In bytes, "YUYV" puts Y at 0 and 2, U at 1 and V at 3, in groups of 4.
    component.places.push_back({word * component.wordBytes, shift});
  }
}

ModelFormat Words(KRVFormat id, Space space, int depth, std::initializer_list<std::string_view> planes, int across = 1,
                  int down = 1, int shift = 0) {
  ModelFormat format = Blank(id, space, depth, across, down);
  int plane = 0;
  for (const std::string_view order : planes) Spell(format, plane++, order, shift);
  return format;
}

ModelFormat Floats(KRVFormat id, Space space, int depth, std::string_view order) {
  ModelFormat format = Blank(id, space, depth);
  format.isFloat = true;
  // Must come before Spell, which multiplies positions by the word size.
  for (ModelComponent& component : format.components) component.wordBytes = 4;
  Spell(format, 0, order);
  return format;
}

ModelFormat Fields(KRVFormat id, Space space, int depth, int wordBytes, const std::array<Places, 3>& places,
                   std::array<int, 3> bits, int groupWords = 1) {
  // The horizontal subsampling follows from the samples in a group: six against three give 2 for
  // v210, and four against one give 4 for CLJR.
  ModelFormat format = Blank(id, space, depth, static_cast<int>(places[0].size() / places[1].size()));
  for (int c = 0; c < 3; ++c) {
    ModelComponent& component = format.components[c];
    component.wordBytes = wordBytes;
    component.groupBytes = wordBytes * groupWords;
    component.places = places[c];
    component.bits = bits[c];
  }
  return format;
}

ModelFormat TenBits(KRVFormat id, Space space, int first, int second, int third) {
  // The numbers are the shifts of the three components in a four-byte word. Shifts of 2, 12 and 22
  // leave the lowest two bits free, and 0, 10 and 20 the highest two.
  return Fields(id, space, 10, 4, {Places{{0, first}}, Places{{0, second}}, Places{{0, third}}}, {10, 10, 10});
}

ModelFormat BigEndian(ModelFormat format) {
  format.bigEndian = true;
  return format;
}

ModelFormat HalfLuma(ModelFormat format) {
  // With the other components at 4, this leaves two samples of the first for each of theirs.
  format.components[0].across = 2;
  return format;
}

void AddDepthSeries(std::vector<ModelFormat>& all) {
  using enum Space;
  const KRVFormat series[9][6] = {
      {YV24, YV16, YV12, GRAY, R24P, PXY8}, {W409, W209, W009, Y09, R27P, PXY9},  {W410, W210, W010, Y10, R30P, PXY10},
      {W411, W211, W011, Y11, R33P, PXY11}, {W412, W212, W012, Y12, R36P, PXY12}, {W413, W213, W013, Y13, R39P, PXY13},
      {W414, W214, W014, Y14, R42P, PXY14}, {W415, W215, W015, Y15, R45P, PXY15}, {W416, W216, W016, Y16, R48P, PXY16}};
  for (int depth = 8; depth <= 16; ++depth) {
    // The table has one row for each depth from 8 up, so depth 10 takes the third, and the names
    // must follow the order of its columns.
    const auto [yuv444, yuv422, yuv420, grey, rgb, xyz] = series[depth - 8];
    // The grey format spells no U or V. Those components have no places, and Read and Write must
    // not be asked for them, as Word divides by the number of places.
    all.insert(all.end(), {Words(yuv444, Yuv, depth, {"Y", "V", "U"}), Words(yuv422, Yuv, depth, {"Y", "V", "U"}, 2),
                           Words(yuv420, Yuv, depth, {"Y", "V", "U"}, 2, 2), Words(grey, Yuv, depth, {"Y"}, 2),
                           Words(rgb, Rgb, depth, {"R", "G", "B"}), Words(xyz, Xyz, depth, {"X", "Y", "Z"})});
  }
}

std::vector<ModelFormat> MakeFormats() {
  using enum Space;
  std::vector<ModelFormat> all = {
      Words(Fmt411P, Yuv, 8, {"Y", "V", "U"}, 4),
      Words(Fmt410P, Yuv, 8, {"Y", "V", "U"}, 4, 2),
      Words(YVU9, Yuv, 8, {"Y", "V", "U"}, 4, 4),
      HalfLuma(Words(Fmt211P, Yuv, 8, {"Y", "V", "U"}, 4)),
      Words(NV12, Yuv, 8, {"Y", "UV"}, 2, 2),
      Words(NV21, Yuv, 8, {"Y", "VU"}, 2, 2),
      Words(NV24, Yuv, 8, {"Y", "UV"}),
      Words(P010, Yuv, 16, {"Y", "UV"}, 2, 2),
      Words(P016, Yuv, 16, {"Y", "UV"}, 2, 2),
      Words(P210, Yuv, 16, {"Y", "UV"}, 2),
      Words(P216, Yuv, 16, {"Y", "UV"}, 2),
      Words(Fmt010P, Yuv, 10, {"Y", "UV"}, 2, 2),
      Words(Fmt210P, Yuv, 10, {"Y", "UV"}, 2),
      Words(VUYA, Yuv, 8, {"VUYA"}),
      Words(AYUV, Yuv, 8, {"AYUV"}),
      Words(Y416, Yuv, 16, {"UYVA"}),
      Words(UYVY, Yuv, 8, {"UYVY"}, 2),
      Words(YUY2, Yuv, 8, {"YUYV"}, 2),
      Words(YVYU, Yuv, 8, {"YVYU"}, 2),
      Words(VYUY, Yuv, 8, {"VYUY"}, 2),
      Words(Y210, Yuv, 10, {"YUYV"}, 2, 1, 6),
      Words(Y216, Yuv, 16, {"YUYV"}, 2),
      Words(v216, Yuv, 16, {"UYVY"}, 2),
      Words(Y41P, Yuv, 8, {"UYVYUYVYYYYY"}, 4),
      HalfLuma(Words(Y211, Yuv, 8, {"YUYV"}, 4)),
      Words(BGRA, Rgb, 8, {"BGRA"}),
      Words(ARGB, Rgb, 8, {"ARGB"}),
      Words(RGBA, Rgb, 8, {"RGBA"}),
      Words(BGR4, Rgb, 8, {"BGR-"}),
      Words(RGB3, Rgb, 8, {"RGB"}),
      Words(BGR3, Rgb, 8, {"BGR"}),
      Words(b64a, Rgb, 16, {"BGRA"}),
      BigEndian(Words(Format71, Rgb, 16, {"ARGB"})),
      Words(XYZ8, Xyz, 8, {"XYZ"}),
      Words(XYZ12, Xyz, 12, {"XYZ"}),
      Floats(Y32F, Yuv, 16, "VUYA"),
      Floats(B32F, Rgb, 8, "BGRA"),
      TenBits(Y410, Yuv, 10, 0, 20),
      TenBits(AR10, Rgb, 2, 12, 22),
      TenBits(AB10, Rgb, 22, 12, 2),
      BigEndian(TenBits(DPX10, Rgb, 2, 12, 22)),
      Fields(R555, Rgb, 8, 2, {Places{{0, 10}}, Places{{0, 5}}, Places{{0, 0}}}, {5, 5, 5}),
      Fields(R565, Rgb, 8, 2, {Places{{0, 11}}, Places{{0, 5}}, Places{{0, 0}}}, {5, 6, 5}),
      Fields(CLJR, Yuv, 8, 4, {Places{{0, 12}, {0, 17}, {0, 22}, {0, 27}}, Places{{0, 6}}, Places{{0, 0}}}, {5, 6, 6}),
      Fields(v210, Yuv, 10, 4,
             {Places{{0, 10}, {4, 0}, {4, 20}, {8, 10}, {12, 0}, {12, 20}}, Places{{0, 0}, {4, 10}, {8, 20}},
              Places{{0, 20}, {8, 0}, {12, 10}}},
             {10, 10, 10}, 4),
  };
  AddDepthSeries(all);
  std::sort(all.begin(), all.end(), [](const ModelFormat& a, const ModelFormat& b) { return a.id < b.id; });
  return all;
}

// A sample's word in memory, and its field in that word.
template <class Byte>
struct Word {
  Byte* bytes;
  int size, shift;
  bool bigEndian;

  // `i` counts samples of the component, not pixels. The quotient by the places in a group picks
  // the group and the remainder the place: sample 8 of v210's first component is in group 1 at
  // place 2, so at byte 16 + 4 = 20 with shift 20.
  Word(const ModelFormat& format, Byte* row, int c, size_t i) : bigEndian(format.bigEndian) {
    const ModelComponent& component = format.components[c];
    const ModelComponent::Place place = component.places[i % component.places.size()];
    bytes = row + i / component.places.size() * component.groupBytes + place.byte;
    size = component.wordBytes;
    shift = place.shift;
  }
  // Significance 0 is the lowest byte, which in a big-endian word of four is bytes[3]. Get and
  // Write build on this, so the machine's own byte order plays no part in them.
  Byte& At(int significance) const { return bytes[bigEndian ? size - 1 - significance : significance]; }
  uint32_t Get() const {
    uint32_t word = 0;
    for (int b = 0; b < size; ++b) word |= uint32_t{At(b)} << 8 * b;
    return word;
  }
};

}  // namespace

std::string ModelFormat::Name() const {
  if (id == Format71) return "Format71";
  std::string name;
  // Takes the letters from the lowest byte up, leaves out spaces and writes a control byte as its
  // number, so that a byte of 10 adds "10".
  for (uint32_t code = KRV_GetFourCCFromKRVFormat(id, 0); code != 0; code >>= 8) {
    const auto letter = static_cast<char>(code);
    if (letter != ' ') name += letter < ' ' ? std::to_string(letter) : std::string(1, letter);
  }
  return name;
}

int ModelFormat::PlaneCount() const { return std::max(components[1].plane, components[2].plane) + 1; }

size_t ModelFormat::RowBytes(int plane, uint32_t width) const {
  // The plane must be one that the format has. The first component found there speaks for all of
  // its group.
  const ModelComponent& component =
      *std::find_if(components.begin(), components.end(), [&](const ModelComponent& c) { return c.plane == plane; });
  const size_t samples = width / component.across;
  // A started group counts as a whole one. For v210 a width of 8 needs two groups of six samples,
  // so 32 bytes.
  return (samples + component.places.size() - 1) / component.places.size() * component.groupBytes;
}

double ModelFormat::Read(const uint8_t* row, int component, size_t i) const {
  const Word word(*this, row, component, i);
  if (isFloat) {
    float value;
    // Copied, as the row need not be aligned for a float.
    std::memcpy(&value, word.bytes, sizeof value);
    return value;
  }
  const int bits = components[component].bits;
  const bool ownsWord = word.size == 2 && word.shift == 0 && bits > 8;  // stray high bits must show
  // A field narrower than the depth is moved up with zeros below it: a full five-bit field, 31,
  // reads as 248 at depth 8.
  return (ownsWord ? word.Get() : word.Get() >> word.shift & ((1U << bits) - 1)) << (depth - bits);
}

void ModelFormat::Write(uint8_t* row, int component, size_t i, double value) const {
  const Word word(*this, row, component, i);
  if (isFloat) {
    const auto single = static_cast<float>(value);
    std::memcpy(word.bytes, &single, sizeof single);
    return;
  }
  const int bits = components[component].bits;
  // Drops the low bits that the field cannot hold, so 255 is stored in five bits as 31. The result
  // is not masked, so the value must lie between 0 and the top code of the depth, or it would
  // reach into other fields.
  const uint32_t field = static_cast<uint32_t>(std::lround(value)) >> (depth - bits);
  // The word's other bits are kept, so components that share a word can be written in any order.
  const uint32_t merged = (word.Get() & ~(((1U << bits) - 1) << word.shift)) | field << word.shift;
  for (int b = 0; b < word.size; ++b) word.At(b) = static_cast<uint8_t>(merged >> 8 * b);
}

const std::vector<ModelFormat>& ModelFormats() {
  static const std::vector<ModelFormat> formats = MakeFormats();
  return formats;
}

const ModelFormat& ModelOf(KRVFormat id) {
  // The id must be in the list. The reference stays good for later use, as the list is static and
  // does not change.
  return *std::find_if(ModelFormats().begin(), ModelFormats().end(), [&](const ModelFormat& f) { return f.id == id; });
}

}  // namespace krv::test
