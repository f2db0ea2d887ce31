/*
 * Checks what the library knows of its formats: which four-character codes lead to them and back,
 * the black and white levels of their planes, and how many bytes a group of pixels and a row take.
 * The code test walks one table indexed by format id, feeds the listed codes through both frame
 * initialisers and at the end holds them against the catalogue. The other tests describe a format
 * and compare the description with fixed figures.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "format/format_description.h"
#include "format/fourcc.h"

namespace krv::test {
namespace {

// The first character of a code is its least significant byte.
static_assert(KRV_FOURCC('Y', 'V', '1', '2') == 0x32315659U);

// A null code gives 0, which is also what the library returns for an id without a code, so the row
// of id 52 needs no special case. Otherwise the first four characters are read.
uint32_t FourCC(const char* code) { return code != nullptr ? KRV_FOURCC(code[0], code[1], code[2], code[3]) : 0; }

TEST(FourCC, EveryCodeLeadsToItsFormatAndRangeAndEveryFormatGivesItsOwnBack) {
  // By format id: the codes given back without and with the alias flag, and every code that names the format, with
  // full range and with limited range. Which chroma plane comes first is the business of the descriptor tests.
  struct Codes {
    uint32_t format;
    const char *plain, *alias;
    // The lists may stay empty, as for id 52 and for Format71, whose code is listed with b64a
    // instead.
    std::vector<const char*> full = {}, limited = {};
  };
  // clang-format off
  const Codes table[] = {
      {VUYA, "VUYA", "VUYA", {"VUYA"}},          {AYUV, "AYUV", "AYUV", {"AYUV"}},
      {Y410, "Y410", "Y410", {"Y410"}},          {Y416, "Y416", "Y416", {"Y416"}},
      {UYVY, "UYVY", "UyVy", {"UYVY"}, {"UyVy"}}, {YUY2, "YUY2", "YuYv", {"YUY2", "YUYV"}, {"YuYv"}},
      {YVYU, "YVYU", "YVYU", {"YVYU"}},          {VYUY, "VYUY", "VYUY", {"VYUY"}},
      {Y210, "Y210", "Y210", {"Y210"}},          {Y216, "Y216", "Y216", {"Y216"}},
      {v210, "v210", "v210", {"v210"}},          {Y41P, "Y41P", "Y41P", {"Y41P", "Y411"}},
      {CLJR, "CLJR", "CLJR", {"CLJR"}},          {Y211, "Y211", "Y211", {"Y211"}},
      {YV24, "YV24", "YV24", {"YV24", "I444"}},  {W409, "W409", "W409", {"W409", "X409"}},
      {W410, "W410", "W410", {"W410", "X410"}},  {W411, "W411", "W411", {"W411", "X411"}},
      {W412, "W412", "W412", {"W412", "X412"}},  {W416, "W416", "W416", {"W416", "X416"}},
      {YV16, "YV16", "YV16", {"YV16", "I422"}},  {W209, "W209", "W209", {"W209", "X209"}},
      {W210, "W210", "W210", {"W210", "X210"}},  {W211, "W211", "W211", {"W211", "X211"}},
      {W212, "W212", "W212", {"W212", "X212"}},  {W216, "W216", "W216", {"W216", "X216"}},
      {P210, "P210", "P210", {"P210"}},          {P216, "P216", "P216", {"P216"}},
      {YV12, "YV12", "YV12", {"YV12", "IMC1", "IMC2", "IYUV", "I420", "IMC3", "IMC4"}},
      {NV12, "NV12", "NV12", {"NV12"}},          {NV21, "NV21", "NV21", {"NV21"}},
      {NV24, "NV24", "NV24", {"NV24"}},          {W009, "W009", "W009", {"W009", "X009"}},
      {W010, "W010", "W010", {"W010", "X010"}},  {W011, "W011", "W011", {"W011", "X011"}},
      {W012, "W012", "W012", {"W012", "X012"}},  {W016, "W016", "W016", {"W016", "X016"}},
      {P010, "P010", "P010", {"P010"}},          {P016, "P016", "P016", {"P016"}},
      {Fmt410P, "410P", "410P", {"410P"}},       {Fmt411P, "411P", "411P", {"411P"}},
      {Fmt211P, "211P", "211P", {"211P"}},       {YVU9, "YVU9", "YVU9", {"YVU9", "YUV9"}},
      {BGRA, "BGRA", "R32C", {"BGRA"}, {"R32C"}}, {ARGB, "ARGB", "argb", {"ARGB"}, {"argb"}},
      {R555, "R555", "R555", {"R555"}},          {R565, "R565", "R565", {"R565"}},
      {RGB3, "RGB3", "RGB3", {"RGB3"}},          {BGR3, "BGR3", "R24C", {"BGR3"}, {"R24C"}},
      {BGR4, "BGR4", "BGR4", {"BGR4"}},          {R24P, "R24P", "R24P", {"R24P"}},
      {R48P, "R48P", "R48P", {"R48P"}},          {52, nullptr, nullptr},
      {Y32F, "Y32F", "Y32F", {"Y32F"}},          {B32F, "B32F", "B32F", {"B32F"}},
      {XYZ8, "XYZ\x08", "XYZ\x08", {"XYZ\x08"}}, {XYZ12, "XYZ\x0C", "XYZ\x0C", {"XYZ\x0C"}},
      {PXY8, "PXY\x08", "PXY\x08", {"PXY\x08"}}, {PXY10, "PXY\x0A", "PXY\x0A", {"PXY\x0A"}},
      {PXY12, "PXY\x0C", "PXY\x0C", {"PXY\x0C"}}, {PXY16, "PXY\x10", "PXY\x10", {"PXY\x10"}},
      {R27P, "R27P", "R27P", {"R27P"}},          {R30P, "R30P", "R30P", {"R30P"}},
      {R33P, "R33P", "R33P", {"R33P"}},          {R36P, "R36P", "R36P", {"R36P"}},
      {AR10, "AR10", "AR10", {"AR10"}},          {AB10, "AB10", "AB10", {"AB10"}},
      {RGBA, "RGBA", "RGBA", {"RGBA"}},          {PXY9, "PXY\x09", "PXY\x09", {"PXY\x09"}},
      {PXY11, "PXY\x0B", "PXY\x0B", {"PXY\x0B"}}, {DPX10, "DPX\x0A", "DPX\x0A", {"DPX\x0A"}},
      {Format71, "b64a", "b64a"},                {b64a, "b64a", "b64a", {"b64a"}},  // the code of both leads to b64a
      {R42P, "R42P", "R42P", {"R42P"}},          {W414, "W414", "W414", {"W414", "X414"}},
      {PXY14, "PXY\x0E", "PXY\x0E", {"PXY\x0E"}}, {W014, "W014", "W014", {"W014", "X014"}},
      {W214, "W214", "W214", {"W214", "X214"}},  {v216, "v216", "v216", {"v216"}},
      {GRAY, "GRAY", "GRAY", {"GRAY"}},          {Y16, " Y16", " Y16", {" Y16"}},
      {Y10, " Y10", " Y10", {" Y10"}},           {W413, "W413", "W413", {"W413", "X413"}},
      {W213, "W213", "W213", {"W213", "X213"}},  {W013, "W013", "W013", {"W013", "X013"}},
      {PXY13, "PXY\x0D", "PXY\x0D", {"PXY\x0D"}}, {R39P, "R39P", "R39P", {"R39P"}},
      {W415, "W415", "W415", {"W415", "X415"}},  {W215, "W215", "W215", {"W215", "X215"}},
      {W015, "W015", "W015", {"W015", "X015"}},  {PXY15, "PXY\x0F", "PXY\x0F", {"PXY\x0F"}},
      {R45P, "R45P", "R45P", {"R45P"}},          {Y09, " Y09", " Y09", {" Y09"}},
      {Y11, " Y11", " Y11", {" Y11"}},           {Y12, " Y12", " Y12", {" Y12"}},
      {Y13, " Y13", " Y13", {" Y13"}},           {Y14, " Y14", " Y14", {" Y14"}},
      {Y15, " Y15", " Y15", {" Y15"}},           {Fmt010P, "010P", "010P", {"010P"}},
      {Fmt210P, "210P", "210P", {"210P"}},
  };
  // clang-format on
  ASSERT_EQ(std::size(table), kFormatIdCount);

  uint8_t memory[4];
  // The set drops repeats while listed counts them, so a code that stands in two rows, or in both
  // lists of one row, leaves the set smaller than the count at the end.
  std::set<uint32_t> codes;
  size_t listed = 0;
  for (uint32_t id = 0; id < kFormatIdCount; ++id) {
    const Codes& row = table[id];
    // The id picks the row by position, so a row out of order must stop the test here, before an
    // id is compared with another format's codes.
    ASSERT_EQ(row.format, id);
    EXPECT_EQ(KRV_GetFourCCFromKRVFormat(id, 0), FourCC(row.plain)) << id;
    // A negative flag counts as set too. UYVY then gives UyVy instead of UYVY, while a format
    // without a limited-range code, such as NV12, gives the same code as before.
    for (const int32_t alias : {1, -1}) EXPECT_EQ(KRV_GetFourCCFromKRVFormat(id, alias), FourCC(row.alias)) << id;
    for (const bool fullRange : {true, false}) {
      // The choice of list is also the expected answer: codes in full must set KRV_fullRange, and
      // codes in limited must leave it clear.
      for (const char* code : fullRange ? row.full : row.limited) {
        SCOPED_TRACE(code);
        codes.insert(FourCC(code));
        ++listed;
        const FrameRecord record{6, 4, FourCC(code), 0, {memory, memory, memory}, 0, {1, 1, 1}, 0};
        const BufferLayout layout{6, 4, FourCC(code), 3, {1, 1, 1}, {0, 0, 0}};
        FrameDescriptor frames[2];
        ASSERT_EQ(KRV_InitFrame(&frames[0], &record), KRV_OK);
        ASSERT_EQ(KRV_InitFrameBuffer(&frames[1], memory, &layout), KRV_OK);
        for (const FrameDescriptor& frame : frames) {
          EXPECT_EQ(frame.format, id);
          EXPECT_EQ((frame.flags & KRV_fullRange) != 0, fullRange);
        }
      }
    }
  }
  // Ids past the end give 0, the same answer as the gap at 52. They start right behind the last
  // format and include the largest 32-bit value.
  for (const uint32_t id : {kFormatIdCount, kFormatIdCount + 1, ~0U}) {
    EXPECT_EQ(KRV_GetFourCCFromKRVFormat(id, 0), 0U);
    EXPECT_EQ(KRV_GetFourCCFromKRVFormat(id, 1), 0U);
  }

  // Each code once, and no code of the catalogue left out.
  EXPECT_EQ(listed, 138U);
  EXPECT_EQ(codes.size(), listed);
  EXPECT_EQ(FourCCCatalogue().size(), listed);
  for (const FourCCRow& row : FourCCCatalogue()) EXPECT_TRUE(codes.contains(row.FourCC())) << row.code;
}

TEST(FormatDescription, LevelsFollowDepthFamilyAndRange) {
  struct Case {
    Format format;
    FormatRole role;
    PerPlane<int32_t> black, white;
  };
  // All cases ask for limited range. The levels are the 8-bit 16, 235 and 240 shifted up: 235 * 4
  // = 940 at 10 bits, and 235 * 256 = 60160 for P010, which is measured in 16-bit words. The
  // colour planes of BGRA and PXY12 end at 235 instead of 240, alpha runs from 0 to its top code,
  // and the None role gives the full codes even so.
  const Case cases[] = {
      {Format::W410, FormatRole::Source, {64, 64, 64, 0}, {940, 960, 960, 0}},
      {Format::W410, FormatRole::None, {0, 0, 0, 0}, {1023, 1023, 1023, 0}},
      {Format::Y410, FormatRole::Source, {64, 64, 64, 0}, {940, 960, 960, 3}},
      {Format::P010, FormatRole::Source, {4096, 4096, 4096, 0}, {60160, 61440, 61440, 0}},
      {Format::BGRA, FormatRole::Destination, {16, 16, 16, 0}, {235, 235, 235, 255}},
      {Format::PXY12, FormatRole::Destination, {256, 256, 256, 0}, {3760, 3760, 3760, 0}},
  };
  // One object serves all cases, so values left from the case before would show: Y410 sets the
  // fourth white level to 3, and P010 after it must bring back 0.
  FormatDescription description;
  for (const Case& c : cases) {
    ASSERT_EQ(DescribeFormat(description, c.format, c.role, false), Status::Ok);
    EXPECT_EQ(description.black, c.black) << c.format;
    EXPECT_EQ(description.white, c.white) << c.format;
  }
  // A refused format still leaves its id in the description, so the status, not the format field,
  // tells success from failure.
  for (const uint32_t id : {52U, 100U, ~0U}) {
    EXPECT_EQ(DescribeFormat(description, id, FormatRole::Source, true), Status::InvalidArgument);
    EXPECT_EQ(description.format, id);
  }
}

TEST(FormatDescription, GroupBytesGoByPlane) {
  // Writes each plane slot as bytes:pixels. A slot of 0 bytes is unused, and its pixel count may
  // be 1 or 0, so code that divides by pixels has to keep to the planes in use.
  const auto groups = [](Format format) {
    std::string text;
    for (const GroupBytes group : DescriptionOf(format).groupBytes) {
      text += std::to_string(group.bytes) + ":" + std::to_string(group.pixels) + " ";
    }
    return text;
  };
  EXPECT_EQ(groups(Format::Y41P), "3:2 0:1 0:1 0:1 ");
  EXPECT_EQ(groups(Format::v210), "16:6 0:1 0:1 0:1 ");
  EXPECT_EQ(groups(Format::P010), "2:1 4:1 0:1 0:1 ");
  EXPECT_EQ(groups(Format::W210), "2:1 2:1 2:1 0:1 ");
  EXPECT_EQ(groups(Format::GRAY), "1:1 0:1 0:1 0:0 ");
  EXPECT_EQ(groups(Format::Y16), "2:1 0:1 0:1 0:0 ");
}

TEST(FormatDescription, RowsEndWithAWholeGroup) {
  // 8 pixels need two groups of 6, so 2 * 16 = 32 bytes.
  EXPECT_EQ(RowBytes(DescriptionOf(Format::v210), 0, 8), 32);
  // 12 pixels at 3 bytes for 2 would end at 18; the row runs on to 24, the bytes of 16 pixels.
  EXPECT_EQ(RowBytes(DescriptionOf(Format::Y41P), 0, 12), 24);
  EXPECT_EQ(RowBytes(DescriptionOf(Format::Y211), 0, 12), 12);
  // The width is given in pixels of the picture: 12 of them are 6 chroma pairs of 4 bytes.
  EXPECT_EQ(RowBytes(DescriptionOf(Format::P010), 1, 12), 24);
  // 16 bytes a pixel take this row past 32 bits, so byte counts need int64_t.
  EXPECT_EQ(RowBytes(DescriptionOf(Format::B32F), 0, 1 << 30), int64_t{1} << 34);

  // A copy counts a row in groups, so every row must be whole groups of its plane's bytes.
  for (uint32_t id = 0; id < kFormatIdCount; ++id) {
    FormatDescription image;
    if (DescribeFormat(image, id, FormatRole::Source, true) != Status::Ok) continue;
    for (int p = 0; p < image.planeCount; ++p) {
      // Widths go up by the plane's horizontal subsampling, so each is a whole number of its
      // samples. For Y41P, 12 pixels have to give 8 groups of 3 bytes, the same 24 as above.
      for (int64_t width = image.subsampling[p].horizontal; width <= 96; width += image.subsampling[p].horizontal) {
        EXPECT_EQ(int64_t{RowGroups(image, p, width)} * image.groupBytes[p].bytes, RowBytes(image, p, width))
            << id << " plane " << p << " width " << width;
      }
    }
  }
}

}  // namespace
}  // namespace krv::test
