#include <gtest/gtest.h>

#include <string>

#include "format/format_description.h"
#include "format/fourcc.h"

namespace krv::test {
namespace {

TEST(FourCC, EveryFormatsCodeLeadsBackToIt) {
  for (uint32_t id = 0; id < kFormatIdCount; ++id) {
    const uint32_t expected = id == 52 ? 100 : id == 71 ? 72 : id;  // unassigned, and sharing a code
    for (const bool alias : {false, true}) EXPECT_EQ(FourCCToFormat(FormatToFourCC(id, alias)), expected);
  }
}

TEST(FourCC, KnownCodes) {
  EXPECT_EQ(FormatToFourCC(28, false), 0x32315659U);
  EXPECT_EQ(FormatToFourCC(4, true), KRV_FOURCC('U', 'y', 'V', 'y'));
  EXPECT_EQ(FormatToFourCC(5, false), KRV_FOURCC('Y', 'U', 'Y', '2'));
  EXPECT_EQ(FormatToFourCC(70, true), KRV_FOURCC('D', 'P', 'X', 10));
  EXPECT_EQ(FormatToFourCC(92, false), KRV_FOURCC(' ', 'Y', '0', '9'));
  EXPECT_EQ(FormatToFourCC(100, false), 0U);
  EXPECT_EQ(FourCCToFormat(KRV_FOURCC('X', '2', '1', '3')), 83);
  EXPECT_EQ(FourCCToFormat(KRV_FOURCC('y', 'v', '1', '2')), kNoFormat);
}

TEST(FormatDescription, LevelsFollowDepthFamilyAndRange) {
  struct Case {
    Format format;
    FormatRole role;
    PerPlane<int32_t> black, white;
  };
  const Case cases[] = {
      {Format::W410, FormatRole::Source, {64, 64, 64, 0}, {940, 960, 960, 0}},
      {Format::W410, FormatRole::None, {0, 0, 0, 0}, {1023, 1023, 1023, 0}},
      {Format::Y410, FormatRole::Source, {64, 64, 64, 0}, {940, 960, 960, 3}},
      {Format::P010, FormatRole::Source, {4096, 4096, 4096, 0}, {60160, 61440, 61440, 0}},
      {Format::BGRA, FormatRole::Destination, {16, 16, 16, 0}, {235, 235, 235, 255}},
      {Format::PXY12, FormatRole::Destination, {256, 256, 256, 0}, {3760, 3760, 3760, 0}},
  };
  FormatDescription description;
  for (const Case& c : cases) {
    ASSERT_EQ(DescribeFormat(description, c.format, c.role, false), Status::Ok);
    EXPECT_EQ(description.black, c.black) << c.format;
    EXPECT_EQ(description.white, c.white) << c.format;
  }
  for (const uint32_t id : {52U, 100U, ~0U}) {
    EXPECT_EQ(DescribeFormat(description, id, FormatRole::Source, true), Status::InvalidArgument);
    EXPECT_EQ(description.format, id);
  }
}

TEST(FormatDescription, GroupBytesGoByPlane) {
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
  EXPECT_EQ(RowBytes(DescriptionOf(Format::v210), 0, 8), 32);
  EXPECT_EQ(RowBytes(DescriptionOf(Format::Y41P), 0, 12), 24);
  EXPECT_EQ(RowBytes(DescriptionOf(Format::Y211), 0, 12), 12);
  EXPECT_EQ(RowBytes(DescriptionOf(Format::P010), 1, 12), 24);
  EXPECT_EQ(RowBytes(DescriptionOf(Format::B32F), 0, 1 << 30), int64_t{1} << 34);
}

}  // namespace
}  // namespace krv::test
