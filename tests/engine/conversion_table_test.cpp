// The shape of the registered table: a missing kernel or a wrong granularity would cost speed or move a tie, and no
// picture would tell.
#include "stage/conversion_table.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "support/model_formats.h"
#include "support/stages.h"

namespace krv::test {
namespace {

// The filled slots as "slot:granularity", and a star for forceFloat.
std::string ShapeOf(const ConversionEntry& entry) {
  std::ostringstream shape;
  // The index is printed with the granularity, so a kernel registered in the wrong slot shows as
  // well as a missing one. Slots 2, 5 and 11 with granularities 2, 6 and 24 read "2:2 5:6 11:24".
  for (size_t slot = 0; slot < entry.slots.size(); ++slot) {
    if (entry.slots[slot].IsEmpty()) continue;
    shape << ' ' << slot << ':' << entry.slots[slot].granularity;
  }
  // Both marks begin with a space like the slots do, and their order is fixed: the star comes
  // before the word copy.
  shape << (entry.forceFloat ? " *" : "") << (IsPlainCopy(entry) ? " copy" : "");
  // Drops the leading space. At least one slot or mark must have been written, because substr(1)
  // throws on an empty string.
  return shape.str().substr(1);
}

// "A>B,C" stands for A to B and A to C; "op>1,2" for two operations.
const std::pair<const char*, const char*> kShapes[] = {
    {"2:1 copy", "Y216>Y210 P216>P210 P016>P010 op>140"},
    {"2:1",
     "BGRA>RGBA ARGB>RGBA R555>RGBA R565>RGBA RGB3>RGBA BGR3>RGBA BGR4>RGBA R24P>RGBA "
     "RGBA>BGRA,ARGB,R555,R565,RGB3,BGR3,BGR4,R24P R48P>b64a,Format71 b64a>R48P Format71>R48P op>147,148"},
    {"2:2",
     "YV16>GRAY GRAY>YV16 Y09>W209 Y10>W210 Y11>W211 Y12>W212 Y13>W213 Y14>W214 Y15>W215 Y16>W216 "
     "W209>Y09 W210>Y10 W211>Y11 W212>Y12 W213>Y13 W214>Y14 W215>Y15 W216>Y16"},

    {"2:1 5:1", "op>83,87,91,95,115,119,123,127,138,139,145,146"},
    {"2:1 5:4",
     "BGRA>ARGB,RGB3,BGR3,BGR4,R24P ARGB>BGRA,RGB3,BGR3,BGR4,R24P RGB3>BGRA,ARGB,BGR3,BGR4 "
     "BGR3>BGRA,ARGB,R555,R565,RGB3,BGR4 BGR4>BGRA,ARGB,R555,R565,RGB3,BGR3,R24P R24P>BGRA,ARGB,BGR4,B32F B32F>R24P "
     "R30P>AR10,AB10 AR10>R30P AB10>R30P VUYA>AYUV,YV24 AYUV>VUYA YV24>VUYA,AYUV,Y32F Y32F>YV24 "
     "W210>210P W216>P210,P216 W010>010P W016>P010,P016 P210>W216 P216>W216 P010>W016 P016>W016 010P>W010 210P>W210 "
     "Y410>W410 W410>Y410,Y32F Y416>W416 W416>Y416,Y32F W409>Y32F W411>Y32F W412>Y32F W413>Y32F W414>Y32F W415>Y32F "
     "XYZ12>PXY12 PXY12>XYZ12 op>3,44,45,46,47,55,63,144"},
    {"2:1 5:8",
     "BGRA>R555,R565 ARGB>R555,R565 R555>BGRA,ARGB,R565,RGB3,BGR3,BGR4,R24P R565>BGRA,ARGB,R555,RGB3,BGR3,BGR4,R24P "
     "RGB3>R555,R565,R24P BGR3>R24P R24P>R555,R565 R30P>DPX10 DPX10>R30P AYUV>YV24 XYZ8>PXY8 "
     "YV24>NV24 YV12>NV12,NV21 NV12>YV12 NV21>YV12 NV24>YV24 Y32F>W409,W410,W411,W412,W413,W414,W415,W416 "
     "op>0,1,2,4,6,7,40,41,42,43,137,143"},
    {"2:1 5:16", "R24P>RGB3,BGR3 PXY8>XYZ8 op>17,25,49,57,19,27,51,59,120,136"},
    {"2:1 5:32", "op>80,81,88,89,112"},
    {"2:1 5:64", "op>16,24,48,56"},
    {"2:2 5:8",
     "UYVY>YUY2,YVYU,VYUY,YV16 YUY2>UYVY,YVYU,VYUY,YV16 YVYU>UYVY,YUY2,VYUY,YV16 VYUY>UYVY,YUY2,YVYU,YV16 "
     "YV16>UYVY,YUY2,YVYU,VYUY Y210>W210 W210>Y210 Y216>W216 W216>Y216,v216 v216>W216"},
    {"2:2 5:48", "W210>v210"},
    {"2:4 5:8", "Y211>211P"},
    {"2:4 5:16", "211P>Y211"},
    {"2:8 5:16", "Y41P>CLJR,411P CLJR>Y41P,411P 411P>Y41P,CLJR"},

    {"2:2 5:6 11:24", "v210>W210"},
    {"2:1 5:8 11:16", "op>5"},
    {"2:1 5:4 11:32", "op>23,31"},

    {"0:1 1:1 3:16 4:4",
     "VUYA>BGRA,ARGB,XYZ8,PXY8 AYUV>BGRA,ARGB,PXY8 YV24>BGRA,ARGB,RGBA,R555,R565,RGB3,BGR3,BGR4,R24P,XYZ8,PXY8 "
     "BGRA>VUYA,AYUV,YV24 ARGB>VUYA,AYUV,YV24 RGBA>YV24 R555>YV24 R565>YV24 RGB3>YV24 BGR3>YV24 BGR4>YV24 R24P>YV24 "
     "Y32F>PXY8 XYZ8>YV24 PXY8>VUYA,AYUV,YV24,Y32F"},
    {"0:1 1:1 3:8 4:4",
     "W409>R27P W410>DPX10,R30P W411>R33P W412>R36P W413>R39P W414>R42P W415>R45P W416>R48P "
     "BGRA>PXY8 ARGB>PXY8 R555>PXY8 R565>PXY8 RGB3>PXY8 BGR3>PXY8,XYZ8 BGR4>PXY8 R24P>PXY8,XYZ8 B32F>PXY8 "
     "R27P>PXY9 R30P>PXY10 R33P>PXY11 R36P>PXY12 R39P>PXY13 R42P>PXY14 R45P>PXY15 R48P>PXY16"},
    {"0:1 1:1 3:4 4:4", "DPX10>W410 R27P>W409 R30P>W410 R33P>W411 R36P>W412 R39P>W413 R42P>W414 R45P>W415 R48P>W416"},
    {"0:1 1:1 3:4 4:4 *", "YV24>B32F B32F>YV24"},
    {"0:1 1:1 3:8 4:4 *",
     "XYZ8>BGRA,BGR3,BGR4,R24P PXY8>BGRA,ARGB,R555,R565,BGR3,BGR4,R24P,B32F PXY9>R27P,W409 PXY10>DPX10,R30P,W410 "
     "PXY11>R33P,W411 PXY12>R36P,W412 PXY13>R39P,W413 PXY14>R42P,W414 PXY15>R45P,W415 PXY16>R48P,W416 "
     "W409>PXY9 W410>PXY10 W411>PXY11 W412>PXY12 W413>PXY13 W414>PXY14 W415>PXY15 W416>PXY16"},
    {"0:1 1:1 3:16 4:8", "op>141"},
    {"0:1 1:1 3:8 4:8", "op>142"},
};

// Spreads the compact list into one map element per conversion, keyed the way the test names its
// lookups: "Y41P>CLJR,411P" becomes "Y41P>CLJR" and "Y41P>411P", both with the shape "2:8 5:16".
std::map<std::string, std::string> ExpectedShapes() {
  std::map<std::string, std::string> shapes;
  for (const auto& [shape, list] : kShapes) {
    std::istringstream items(list);
    // Items are parted by white space, so the adjacent string literals above need a space at each
    // seam.
    for (std::string item; items >> item;) {
      // One past the sign, so that the prefix keeps its ">" and only the target has to be
      // appended.
      const size_t split = item.find('>') + 1;
      std::istringstream targets(item.substr(split));
      // A pair listed twice keeps the later shape and takes up one element only, which the count
      // in the test then reveals.
      for (std::string target; std::getline(targets, target, ',');) shapes[item.substr(0, split) + target] = shape;
    }
  }
  return shapes;
}

TEST(ConversionTable, HoldsExactlyTheseEntries) {
  // Not const, because looking up a name with operator[] adds an empty shape when the list lacks
  // it.
  std::map<std::string, std::string> expected = ExpectedShapes();
  // Has to precede the lookups, since they make the map grow. Update the number whenever an entry
  // is added to the list or taken out.
  ASSERT_EQ(expected.size(), 363U);
  const auto check = [&](const std::string& name, const ConversionEntry* entry) {
    // Absence is an empty string on both sides. A registered entry that is not listed therefore
    // fails, as does a listed one that is not registered.
    EXPECT_EQ(entry != nullptr ? ShapeOf(*entry) : "", expected[name]) << name;
  };
  // Goes through all pairs of model formats and not just the listed ones, which is how surplus
  // entries are found.
  for (const ModelFormat& from : ModelFormats()) {
    for (const ModelFormat& to : ModelFormats()) {
      check(from.Name() + ">" + to.Name(), RegisteredTable().Find(from.id, to.id));
    }
  }
  // Operations sit in a bank of their own, found by id. The whole bank is walked, gaps included.
  for (int32_t id = 0; id < static_cast<int32_t>(ConversionTable::kOpBankSize); ++id) {
    check("op>" + std::to_string(id), RegisteredTable().Find(OpId{id}));
  }
}

}  // namespace
}  // namespace krv::test
