// Known answers of the repacking rows, and of the kernels where they go their own way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <vector>

#include "engine/conversion_stage.h"
#include "support/guarded_buffer.h"
#include "support/host.h"
#include "support/stages.h"

namespace krv::test {
namespace {

using Bytes = std::vector<uint8_t>;
using Rows = std::vector<Bytes>;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The bytes keep the machine's own order, so on x86 the word 0x7C22 becomes 0x22, 0x7C.
template <class T>
Bytes BytesOf(const std::vector<T>& samples) {
  Bytes bytes(samples.size() * sizeof(T));
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}
// Each name points to one instance with a fixed parameter type, so a braced list such as Words({1,
// 2}) converts to a vector. The template itself could not deduce T from such a list.
constexpr auto Words = BytesOf<uint16_t>;
constexpr auto Dwords = BytesOf<uint32_t>;
constexpr auto Floats = BytesOf<float>;

// Holds raw bytes, one entry of `rows` for each plane. Planar RGB runs R, G, B, but YV24 runs Y,
// V, U: its {1}, {3}, {2} is the AYUV pixel 255, 1, 2, 3.
struct Picture {
  Format format;
  Rows rows;
};

// Gives rows of the sizes of `to`'s. They and the source's end at unreadable pages.
Rows Convert(const Picture& from, const Picture& to, int32_t count, KernelLevel level = KernelLevel::Scalar,
             bool fullRange = false) {
  OwnedNode node;
  const ConversionRequest request = RequestFor(from.format, to.format, Lane::Direct, fullRange);
  EXPECT_EQ(SetupConversionStage(node, kSystemAllocator, request), Status::Ok);

  // Pointers are taken while these vectors still grow, so a GuardedBuffer has to keep its memory
  // in place when the vector moves it.
  std::vector<GuardedBuffer> sources;
  std::vector<GuardedBuffer> destinations;
  PerPlane<const uint8_t*> src{};
  PerPlane<uint8_t*> dst{};
  for (size_t p = 0; p < from.rows.size(); ++p) {
    src[p] = sources.emplace_back(from.rows[p].size()).data();
    std::memcpy(sources[p].data(), from.rows[p].data(), from.rows[p].size());
  }
  for (size_t p = 0; p < to.rows.size(); ++p) dst[p] = destinations.emplace_back(to.rows[p].size()).data();

  // The row takes the parameters of the tail pass and the kernel those of the main pass. The
  // kernel gets the whole count, with no row after it to finish a remainder.
  const ConversionSlot& slot = RegisteredTable().Find(from.format, to.format)->Slot(level, Lane::Direct);
  if (level == KernelLevel::Scalar) {
    slot.row(dst.data(), src.data(), count, node.tailPass.params);
  } else {
    slot.kernels->Form(AccessVariant::UnalignedToUnaligned)(dst.data(), src.data(), count, node.mainPass.params);
  }
  Rows rows;
  // Whole buffers are copied, so bytes that the routine left alone come back as the canary and
  // fail the comparison.
  for (const GuardedBuffer& destination : destinations) rows.push_back(destination.Copy());
  return rows;
}

// The pictures show the same `count` pixels, each in its own format.
struct Case {
  int32_t count;
  std::vector<Picture> pictures;
};

void ExpectConverts(const Picture& from, const Picture& to, int32_t count) {
  SCOPED_TRACE(testing::Message() << "format " << from.format << " to " << to.format);
  EXPECT_EQ(Convert(from, to, count), to.rows);
  // A count of zero or less must write nothing, so that every byte of the destination still holds
  // the canary.
  for (const int32_t nothing : {0, -6}) {
    for (const Bytes& row : Convert(from, to, nothing)) EXPECT_EQ(row, Bytes(row.size(), GuardedBuffer::kCanary));
  }
}

// Each case is one picture in several formats, every one of which converts to every other.
TEST(Repack, RowsConvertBetweenAllFormsOfAPicture) {
  using F = Format;
  // The values must survive the narrowest format of their case: 248, 8 and 16 are multiples of 8,
  // and R565 packs them as 31 << 11 | 2 << 5 | 2 = 0xF842. A component that the source lacks is
  // filled in: 255 for the alpha of BGRA, 0 for the fourth byte of RGBA, and 128, 512 or 32768 for
  // the chroma of grey. A group that the row fills only in part is completed with zeros, as four
  // pixels of v210 leave the fourth dword 0.
  const std::vector<Case> cases{
      {1,
       {{F::R24P, {{248}, {8}, {16}}},
        {F::BGRA, {{16, 8, 248, 255}}},
        {F::ARGB, {{255, 248, 8, 16}}},
        {F::RGBA, {{248, 8, 16, 0}}},
        {F::BGR4, {{16, 8, 248, 0}}},
        {F::RGB3, {{248, 8, 16}}},
        {F::BGR3, {{16, 8, 248}}},
        {F::R555, {Words({0x7C22})}},
        {F::R565, {Words({0xF842})}}}},
      {1, {{F::BGRA, {{10, 20, 30, 40}}}, {F::ARGB, {{40, 30, 20, 10}}}}},
      {1, {{F::R24P, {{255}, {51}, {0}}}, {F::B32F, {Floats({0, 0.2F, 1, 1})}}}},
      {1, {{F::R30P, {Words({1}), Words({2}), Words({3})}}, {F::AR10, {{0x07, 0x20, 0xC0, 0x00}}}}},
      {1, {{F::R30P, {Words({3}), Words({2}), Words({1})}}, {F::AB10, {{0x07, 0x20, 0xC0, 0x00}}}}},
      {1, {{F::R30P, {Words({1}), Words({2}), Words({3})}}, {F::DPX10, {{0x00, 0xC0, 0x20, 0x04}}}}},
      {1, {{F::R48P, {Words({1}), Words({2}), Words({3})}}, {F::b64a, {Words({3, 2, 1, 65535})}}}},
      {1, {{F::R48P, {Words({1}), Words({2}), Words({3})}}, {F::Format71, {{255, 255, 0, 1, 0, 2, 0, 3}}}}},

      {1, {{F::YV24, {{1}, {3}, {2}}}, {F::AYUV, {{255, 1, 2, 3}}}, {F::VUYA, {{3, 2, 1, 255}}}}},
      {1, {{F::AYUV, {{9, 1, 2, 3}}}, {F::VUYA, {{3, 2, 1, 9}}}}},
      {1, {{F::W410, {Words({1}), Words({2}), Words({3})}}, {F::Y410, {{0x03, 0x04, 0x20, 0xC0}}}}},
      {1, {{F::W416, {Words({1}), Words({2}), Words({3})}}, {F::Y416, {Words({3, 1, 2, 65535})}}}},
      {1, {{F::YV24, {{235}, {16}, {128}}}, {F::Y32F, {Floats({-28672.0F / 57345, 0, 56064.0F / 56065, 1})}}}},

      {2,
       {{F::YV16, {{2, 4}, {3}, {1}}},
        {F::UYVY, {{1, 2, 3, 4}}},
        {F::YUY2, {{2, 1, 4, 3}}},
        {F::YVYU, {{2, 3, 4, 1}}},
        {F::VYUY, {{3, 2, 1, 4}}}}},
      {2, {{F::W210, {Words({1023, 1}), Words({2}), Words({3})}}, {F::Y210, {Words({0xFFC0, 192, 64, 128})}}}},
      {2, {{F::W216, {Words({1, 2}), Words({3}), Words({4})}}, {F::Y216, {Words({1, 4, 2, 3})}}}},
      {2, {{F::W216, {Words({1, 2}), Words({3}), Words({4})}}, {F::v216, {Words({4, 1, 3, 2})}}}},
      {2, {{F::Fmt211P, {{1, 2}, {3}, {4}}}, {F::Y211, {{1, 4, 2, 3}}}}},
      {4, {{F::GRAY, {{1, 2, 3, 4}}}, {F::YV16, {{1, 2, 3, 4}, {128, 128}, {128, 128}}}}},
      {2, {{F::Y10, {Words({1, 2})}}, {F::W210, {Words({1, 2}), Words({512}), Words({512})}}}},
      {2, {{F::Y16, {Words({1, 2})}}, {F::W216, {Words({1, 2}), Words({32768}), Words({32768})}}}},

      // Rows that end within a group.
      {8,
       {{F::W210, {Words({1, 2, 3, 4, 5, 6, 7, 8}), Words({21, 22, 23, 24}), Words({11, 12, 13, 1023})}},
        {F::v210,
         {Dwords({11 | 1 << 10 | 21 << 20, 2 | 12 << 10 | 3 << 20, 22 | 4 << 10 | 13 << 20, 5 | 23 << 10 | 6 << 20,
                  1023 | 7 << 10 | 24 << 20, 8, 0, 0})}}}},
      {4,
       {{F::W210, {Words({1, 2, 3, 4}), Words({21, 22}), Words({11, 12})}},
        {F::v210, {Dwords({11 | 1 << 10 | 21 << 20, 2 | 12 << 10 | 3 << 20, 22 | 4 << 10, 0})}}}},
      {12,
       {{F::Fmt411P, {{8, 16, 24, 32, 40, 48, 56, 64, 0, 0, 0, 248}, {4, 12, 252}, {20, 28, 36}}},
        {F::Y41P, {{20, 8, 4, 16, 28, 24, 12, 32, 40, 48, 56, 64, 36, 0, 252, 0, 0, 0, 0, 248, 0, 0, 0, 0}}},
        {F::CLJR,
         {Dwords({1 | 5 << 6 | 1 << 12 | 2 << 17 | 3 << 22 | 4 << 27,
                  3 | 7 << 6 | 5 << 12 | 6 << 17 | 7 << 22 | 8 << 27, 63 | 9 << 6 | 31U << 27})}}}},

      {2, {{F::YV12, {{1, 2}, {3, 4}}}, {F::NV21, {{1, 3, 2, 4}}}}},
      {2, {{F::W016, {Words({1, 0xFFC0}), Words({3, 4})}}, {F::P010, {Words({1, 3, 0xFFC0, 4})}}}},
      {1, {{F::PXY8, {{1}, {2}, {3}}}, {F::XYZ8, {{1, 2, 3}}}}},
      {1, {{F::PXY12, {Words({1}), Words({2}), Words({0xFFFF})}}, {F::XYZ12, {Words({1, 2, 0xFFFF})}}}},
  };
  // Takes each ordered pair, so both directions are covered; the nine formats of the first case
  // give 72 conversions.
  for (const auto& [count, pictures] : cases) {
    for (const Picture& from : pictures) {
      for (const Picture& to : pictures) {
        if (&from != &to) ExpectConverts(from, to, count);
      }
    }
  }
}

// These conversions lose something and so hold in one direction only, which keeps them out of the
// table above.
TEST(Repack, RowsDropWhatTheDestinationCannotHold) {
  using F = Format;
  ExpectConverts({F::BGRA, {{10, 20, 30, 40}}}, {F::RGBA, {{30, 20, 10, 0}}}, 1);
  ExpectConverts({F::RGBA, {{30, 20, 10, 99}}}, {F::BGRA, {{10, 20, 30, 255}}}, 1);
  // The top bit of R555 is ignored, and 31 widens to 31 << 3 = 248 without repeating its high bits
  // below.
  ExpectConverts({F::R555, {Words({0xFFFF})}}, {F::RGB3, {{248, 248, 248}}}, 1);
  ExpectConverts({F::R565, {Words({0x07E0})}}, {F::R555, {Words({0x03E0})}}, 1);
  // Narrowing truncates: 7 >> 2 and 15 >> 3 both give 1, hence 31 << 11 | 1 << 5 | 1 = 0xF821.
  ExpectConverts({F::RGB3, {{255, 7, 15}}}, {F::R565, {Words({0xF821})}}, 1);
  // The ten bits sit at the top of each word, so 63 reads as 0 and 127 as 1.
  ExpectConverts({F::Y210, {Words({63, 127, 0xFFFF, 0})}}, {F::W210, {Words({0, 1023}), Words({0}), Words({1})}}, 2);
  ExpectConverts({F::v210, {Dwords({0xC0000000, 0xC0000000, 0, 0})}},
                 {F::W210, {Words({0, 0}), Words({0}), Words({0})}}, 2);
  // Codes outside the limited levels are clamped: V 0 would give -128 * 256 / 57345, about -0.57,
  // and becomes -0.5.
  ExpectConverts({F::YV24, {{0}, {0}, {255}}}, {F::Y32F, {Floats({-0.5F, 0.5F, 0, 1})}}, 1);
}

// Eight pixels with the same value in every component.
Picture FloatPixels(Format format, std::initializer_list<float> values) {
  std::vector<float> samples;
  for (const float value : values) samples.insert(samples.end(), 4, value);
  return {format, {Floats(samples)}};
}

TEST(Repack, FloatsOutOfRangeBecomeBlackOrWhite) {
  // The row truncates and the kernel rounds: 0.25 * 255 = 63.75 gives 63 and 64. They differ on
  // NaN as well, which the row turns into the largest code and the kernel into the smallest.
  const Picture b32f = FloatPixels(Format::B32F, {1, 0.999F, 0.25F, -0.1F, kNan, kInfinity, 1e12F, -kInfinity});
  // Only the sizes of these rows matter, since Convert never reads the contents of its target
  // picture.
  const Picture r24p{Format::R24P, Rows(3, Bytes(8))};
  EXPECT_EQ(Convert(b32f, r24p, 8), Rows(3, {255, 254, 63, 0, 255, 255, 255, 0}));
  EXPECT_EQ(Convert(b32f, r24p, 8, KernelLevel::Sse2), Rows(3, {255, 255, 64, 0, 0, 255, 255, 0}));

  // Half a code of limited luma above black is a tie, which the kernel's smaller addend rounds down.
  const float tie = 0.5F / (56065.0F / 256);
  const Picture y32f = FloatPixels(Format::Y32F, {1, 0, tie, -0.5F, kNan, kInfinity, 1e12F, -kInfinity});
  const Picture yv24{Format::YV24, Rows(3, Bytes(8))};
  EXPECT_EQ(Convert(y32f, yv24, 8)[kY], (Bytes{235, 16, 17, 16, 235, 235, 235, 16}));
  // Chroma has the wider scale, 57345 / 256, so the same input lands at 0.511 of a code, no longer
  // a tie, and both routines round it up to 129.
  EXPECT_EQ(Convert(y32f, yv24, 8)[kU], (Bytes{240, 128, 129, 16, 240, 240, 240, 16}));
  EXPECT_EQ(Convert(y32f, yv24, 8, KernelLevel::Sse2)[kY], (Bytes{235, 16, 16, 16, 16, 235, 235, 16}));
  EXPECT_EQ(Convert(y32f, yv24, 8, KernelLevel::Sse2)[kU], (Bytes{240, 128, 129, 16, 16, 240, 240, 16}));

  const Picture w416{Format::W416, Rows(3, Bytes(16))};
  // Over the full 16-bit range the same value is no tie either: 0.5 * 256 / 56065 * 65535 is about
  // 149.6, hence 150.
  EXPECT_EQ(Convert(y32f, w416, 8, KernelLevel::Sse2, true)[kY], Words({65535, 0, 150, 0, 0, 65535, 65535, 0}));
}

// Every code from black to white of luma, which lies within the levels of chroma too.
Picture EveryCode(int depth, bool fullRange) {
  FormatDescription image = DescriptionOf(kPlanarYuv444[depth]);
  ResetLevels(image, fullRange);
  std::vector<uint16_t> codes(size_t{1} << depth);
  // Indexes outside the levels repeat the nearest limit, so the count stays 1 << depth. Limited
  // 8-bit rows start with seventeen samples of 16.
  for (int32_t i = 0; i < std::ssize(codes); ++i) codes[i] = std::clamp(i, image.black[kY], image.white[kY]);
  return {FormatOf(image), Rows(3, depth == kMinDepth ? Bytes(codes.begin(), codes.end()) : Words(codes))};
}

TEST(Repack, EveryCodeSurvivesTheFloatFormats) {
  const auto expectSurvives = [](Format floatFormat, const Picture& codes, int32_t count, bool fullRange) {
    for (const KernelLevel level : {KernelLevel::Scalar, KernelLevel::Sse2}) {
      // The zeroed row only sets the size, four floats a pixel; the next line replaces it with the
      // converted samples, which then go back to codes.
      Picture floats{floatFormat, {Bytes(count * 4 * sizeof(float))}};
      floats.rows = Convert(codes, floats, count, level, fullRange);
      EXPECT_TRUE(Convert(floats, codes, count, level, fullRange) == codes.rows) << "format " << codes.format;
    }
  };
  // At full range the luma codes run from 0 to 255 without clamping, so the same three planes
  // serve as R, G and B.
  expectSurvives(Format::B32F, {Format::R24P, EveryCode(8, true).rows}, 256, true);
  for (int depth = kMinDepth; depth <= kMaxDepth; ++depth) {
    for (const bool fullRange : {false, true})
      expectSurvives(Format::Y32F, EveryCode(depth, fullRange), 1 << depth, fullRange);
  }
}

TEST(Repack, TheY410KernelIgnoresBitsAboveTheDepth) {
  // Each 0xFC01 is the code 1 with the six bits above the depth set. Luma goes to bit 10 of the
  // dword, so without a mask its stray bits would spill into the field at bit 20. The expected
  // dwords hold just the 1 at bit 10, 20 or 0, below two alpha bits that are set.
  const Picture w410{Format::W410, {Words({0xFC01, 0, 0, 0}), Words({0, 0xFC01, 0, 0}), Words({0, 0, 0xFC01, 0})}};
  const Picture y410{Format::Y410, {Dwords({0xC0000400, 0xC0100000, 0xC0000001, 0xC0000000})}};
  EXPECT_EQ(Convert(w410, y410, 4, KernelLevel::Sse2), y410.rows);
}

}  // namespace
}  // namespace krv::test
