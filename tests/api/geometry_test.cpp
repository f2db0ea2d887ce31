// Which source rows and columns end up where: flips, swaps, borders, filter windows, fields and bands.
#include <gmock/gmock.h>
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <tuple>

#include "support/address_space.h"
#include "support/frames.h"

namespace krv::test {
namespace {

using testing::Each;

std::vector<uint8_t> RowOf(const Frame& frame, int plane, uint32_t y) {
  return {frame.Row(plane, y).begin(), frame.Row(plane, y).end()};
}

std::vector<double> Column(const Frame& frame, int component, uint32_t x = 0) {
  std::vector<double> samples;
  for (uint32_t y = 0; y < frame.Height(component); ++y) samples.push_back(frame.Sample(component, x, y));
  return samples;
}

Frame& Interlaced(Frame& frame) {
  frame.descriptor.flags &= ~KRV_progressive;
  return frame;
}

TEST(Geometry, CopiesFlipsAndSwapsMoveWholeRowsOfEveryFormat) {
  const Context context;
  for (const ModelFormat& model : ModelFormats()) {
    const uint32_t height = 5 * model.components[1].down;  // the chroma planes have a row without a partner
    Frame source(model.id, 20, height), destination(model.id, 20, height, {.padding = 3});
    source.FillWithNoise(1);
    for (int variant = 0; variant < 4; ++variant) {
      TransformOptions options = Context::SingleThreaded();
      options.flip = variant & 1;
      options.flags = (variant & 2) != 0 ? KRV_swapLinePairs : 0;
      ASSERT_EQ(context.Transform(destination.FillWithNoise(2), source, options), KRV_OK);
      for (int p = 0; p < model.PlaneCount(); ++p) {
        const uint32_t last = model.Rows(p, height) - 1;
        for (uint32_t y = 0; y <= last; ++y) {
          ASSERT_EQ(RowOf(destination, p, options.flip != 0 ? last - y : y),
                    RowOf(source, p, options.flags != 0 ? std::min(y ^ 1, last) : y))
              << model.Name() << " variant " << variant << " plane " << p << " row " << y;
        }
      }
    }
  }
}

double BorderSample(const Frame& frame, int c) {
  const ModelFormat& model = frame.Model();
  const int black = model.space == Space::Yuv && c != 0 ? 128 : frame.IsLimited() ? 16 : 0;
  // Float RGB holds the 8-bit code over 255; float YUV has black and neutral chroma at 0 in either range.
  if (model.isFloat) return model.space == Space::Rgb ? static_cast<float>(black / 255.0) : 0;
  return black << (model.depth - 8);
}

TEST(Geometry, ABorderIsBlackAroundTheSamePictureInEveryFormat) {
  constexpr uint32_t kLeft = 48, kTop = 4, kInnerWidth = 48, kInnerHeight = 8;
  const Context context;
  for (const ModelFormat& model : ModelFormats()) {
    for (const bool limited : {false, true}) {
      TransformOptions options = Context::SingleThreaded();
      options.borderLeft = kLeft;
      options.borderTop = kTop;
      options.borderRight = 4;  // part of a group in v210 and Y41P
      options.borderBottom = 8;
      Frame inner(model.id, kInnerWidth, kInnerHeight), whole(model.id, 100, 20, {.padding = 5, .bottomUp = limited});
      inner.Limited(limited).PaintNoise(1);
      ASSERT_EQ(context.Transform(whole.Limited(limited).FillWithNoise(2), inner, options), KRV_OK) << model.Name();

      for (int c = 0; c < 3 && whole.Stores(c); ++c) {
        for (uint32_t i = 0; i < whole.Width(c) * whole.Height(c); ++i) {
          const uint32_t x = i % whole.Width(c), y = i / whole.Width(c);
          const uint32_t u = x - kLeft / model.components[c].across, v = y - kTop / model.components[c].down;
          const bool inside = u < inner.Width(c) && v < inner.Height(c);
          ASSERT_NEAR(whole.Sample(c, x, y), inside ? inner.Sample(c, u, v) : BorderSample(whole, c), 1e-9)
              << model.Name() << " component " << c << " at " << x << "," << y;
        }
      }
    }
  }
}

// The little-endian 32-bit word at `index`.
uint32_t Word(std::span<const uint8_t> bytes, size_t index) {
  uint32_t word = 0;
  std::memcpy(&word, bytes.data() + 4 * index, sizeof word);
  return word;
}

// The last group of a row has pixels beyond the width. Where the border covers that group, in the rows of a top or
// bottom border and in every row beside a right border, they are black like the rest of it; a picture that reaches the
// end of its row leaves them 0.
TEST(Geometry, TheUnusedPixelsOfALastGroupAreBlackWhereTheBorderCoversThem) {
  struct Case {
    KRVFormat format;
    uint32_t width, pictureWidth, right;
  };
  const Case cases[] = {{v210, 98, 48, 50}, {v210, 50, 50, 0}, {Y41P, 12, 8, 4}};
  const Context context;
  for (const Case& c : cases) {
    for (const bool limited : {false, true}) {
      const size_t groupBytes = c.format == v210 ? 16 : 12;
      TransformOptions options = Context::SingleThreaded();
      options.borderTop = options.borderBottom = 1;
      options.borderRight = c.right;
      Frame picture(YV24, c.pictureWidth, 2), whole(c.format, c.width, 4);
      picture.Limited(limited).PaintNoise(1);
      ASSERT_EQ(context.Transform(whole.Limited(limited).FillWithNoise(2), picture, options), KRV_OK);

      const std::span<const uint8_t> black = whole.Row(0, 0).first(groupBytes);  // a group of the top border
      for (uint32_t y = 0; y < 4; ++y) {
        const std::span<const uint8_t> last = whole.Row(0, y).last(groupBytes);
        const bool covered = y == 0 || y == 3 || c.right != 0;
        if (covered) {
          EXPECT_TRUE(std::equal(last.begin(), last.end(), black.begin())) << c.format << " row " << y;
        } else {  // the pixels 0 and 1 of a v210 group are used, 2 to 5 not
          EXPECT_EQ(std::tuple(Word(last, 1) >> 10, Word(last, 2), Word(last, 3)), std::tuple(0U, 0U, 0U)) << y;
        }
      }
    }
  }
}

TEST(Geometry, FormatsOfOneDepthAndSubsamplingRepackWithoutLoss) {
  const auto holds = [](const ModelFormat& f) {
    return std::tuple(f.space, f.depth, f.components[0].across, f.components[1].across, f.components[1].down);
  };
  const Context context;
  for (const ModelFormat& from : ModelFormats()) {
    Frame source(from.id, 100, 4);
    source.PaintNoise(1);
    for (const ModelFormat& to : ModelFormats()) {
      if (holds(from) != holds(to) || from.isFloat || to.isFloat) continue;
      Frame destination(to.id, 100, 4);
      ASSERT_EQ(context.Transform(destination, source), KRV_OK);
      for (int c = 0; c < 3 && destination.Stores(c); ++c) {
        const int dropped = to.depth - to.components[c].bits;
        for (uint32_t x = 0; x < destination.Width(c); ++x) {
          const int sample = source.Stores(c) ? static_cast<int>(source.Sample(c, x, 0)) : 1 << (to.depth - 1);
          ASSERT_EQ(destination.Sample(c, x, 0), sample >> dropped << dropped) << from.Name() << " to " << to.Name();
        }
      }
    }
  }
}

TEST(ThreadedBands, SeeTheSameWindowsAsOneThread) {
  struct Case {
    KRVFormat source, destination;
    uint32_t sourceRows, rows;
    int32_t threads, sharpen;
    bool interlaced;
  };
  const Case cases[] = {
      {YV12, YV12, 32, 34, 7, 0, false},   // a later band's window reaches above the picture
      {BGRA, BGRA, 16, 16, 2, 50, false},  // a window behind a stage with three outputs
      {BGRA, YV12, 48, 48, 12, 0, true},   // luma goes straight to the destination, chroma needs rows of other bands
      {UYVY, YVU9, 200, 20, 5, 50, true},
      {UYVY, YVU9, 40, 40, 4, 0, false},  // bands of 10 rows would split chroma rows: 8, 8, 8 and 16
  };
  for (const Case& c : cases) {
    Frame source(c.source, 36, c.sourceRows), alone(c.destination, 36, c.rows), banded(c.destination, 36, c.rows);
    (c.interlaced ? Interlaced(source) : source).PaintNoise(1);
    TransformOptions options = Context::SingleThreaded();
    options.sharpen = c.sharpen;
    ASSERT_EQ(Context().Transform(alone, source, options), KRV_OK);
    options.threads = c.threads;
    ASSERT_EQ(Context().Transform(banded, source, options), KRV_OK);
    EXPECT_EQ(banded.Bytes(), alone.Bytes()) << c.source << " to " << c.destination;
  }
}

// The horizontal scaler finds its samples by itself, so it can vouch for the rows that the engine hands the vertical
// one.
TEST(Geometry, ScalingDownAColumnEqualsScalingAlongARow) {
  const std::pair<uint32_t, uint32_t> sizes[] = {{9, 1}, {100, 7}, {64, 4}, {30, 20}, {5, 33}, {1, 9}};
  const auto value = [](uint32_t i) { return i * i * 37 % 256; };
  for (const auto& [from, to] : sizes) {
    TransformOptions options = Context::SingleThreaded();
    options.downscaleLevel = 10;
    Frame column(R24P, 1, from), row(R24P, from, 1), newColumn(R24P, 1, to), newRow(R24P, to, 1);
    column.Paint([&](int, uint32_t, uint32_t y) { return value(y); });
    row.Paint([&](int, uint32_t x, uint32_t) { return value(x); });
    ASSERT_EQ(Context().Transform(newColumn, column, options), KRV_OK);
    ASSERT_EQ(Context().Transform(newRow, row, options), KRV_OK);
    EXPECT_EQ(newColumn.Bytes(), newRow.Bytes()) << from << " to " << to;
  }
}

// An interlaced request, by the rows of either side.
struct FieldRoute {
  KRVFormat source, destination;
  uint32_t sourceRows, rows;
};

TEST(Geometry, AnInterlacedPictureConvertsAsItsTwoFields) {
  const FieldRoute cases[] = {{YV12, YV24, 16, 16}, {W410, W010, 16, 16}, {YV24, YVU9, 16, 16}, {YV24, YV24, 24, 16}};
  for (const FieldRoute& c : cases) {
    Frame source(c.source, 8, c.sourceRows), whole(c.destination, 8, c.rows);
    ASSERT_EQ(Context().Transform(whole, Interlaced(source).PaintNoise(1)), KRV_OK);
    for (const uint32_t parity : {0U, 1U}) {
      Frame field(c.source, 8, c.sourceRows / 2), result(c.destination, 8, c.rows / 2);
      field.Paint([&](int k, uint32_t x, uint32_t y) { return source.Sample(k, x, 2 * y + parity); });
      ASSERT_EQ(Context().Transform(result, field), KRV_OK);
      for (uint32_t y = 0; y < result.Height(1); ++y) {
        EXPECT_EQ(RowOf(result, 1, y), RowOf(whole, 1, 2 * y + parity)) << c.source << " to " << c.destination;
      }
    }
  }
}

// A flip reverses every row of the picture, interlaced too, so that with an even height the fields trade places.
TEST(Geometry, AFlipReversesTheRowsOfAnInterlacedPictureWhole) {
  const FieldRoute cases[] = {{GRAY, GRAY, 8, 8}, {YV12, YV24, 16, 16}, {YV24, YV12, 16, 24}, {YV12, YV12, 24, 16}};
  for (const FieldRoute& c : cases) {
    Frame source(c.source, 8, c.sourceRows), upright(c.destination, 8, c.rows), flipped(c.destination, 8, c.rows);
    Interlaced(source).PaintNoise(1);
    TransformOptions options = Context::SingleThreaded();
    ASSERT_EQ(Context().Transform(Interlaced(upright), source, options), KRV_OK);
    options.flip = 1;
    ASSERT_EQ(Context().Transform(Interlaced(flipped), source, options), KRV_OK);
    for (int p = 0; p < upright.Model().PlaneCount(); ++p) {
      const uint32_t last = upright.Model().Rows(p, c.rows) - 1;
      for (uint32_t y = 0; y <= last; ++y) {
        EXPECT_EQ(RowOf(flipped, p, y), RowOf(upright, p, last - y)) << c.source << " to " << c.destination;
      }
    }
  }
}

// Chroma row k of an interlaced picture belongs to field k mod 2, as luma row r does to field r mod 2. A flip, a top
// border and swapped line pairs keep each field's chroma on that field's luma where they move whole pairs of chroma
// rows, and are refused otherwise. Each field is flat here, so every chroma row must hold the value of the field whose
// luma it covers.
TEST(Geometry, InterlacedChromaMovesWithItsFieldOrIsRefused) {
  constexpr uint32_t kWidth = 8;
  const auto luma = [](uint32_t field) { return 50.0 + 100 * field; };
  const auto chroma = [](uint32_t field) { return 30.0 + 70 * field; };
  int refused = 0, taken = 0;
  for (const KRVFormat format : {YV12, NV12, W016, Fmt410P, YVU9}) {
    const uint32_t down = ModelOf(format).components[1].down, pair = 2 * down;
    for (uint32_t rows = down; rows <= 8 * down; rows += down) {
      for (uint32_t top = 0; top <= 4 * down; top += down) {
        for (int variant = 0; variant < 4; ++variant) {
          TransformOptions options = Context::SingleThreaded();
          options.flip = variant & 1;
          options.flags = (variant & 2) != 0 ? KRV_swapLinePairs : 0;
          options.borderTop = top;
          Frame source(format, kWidth, rows), destination(format, kWidth, rows + top);
          Interlaced(source).Paint([&](int c, uint32_t, uint32_t y) { return c == 0 ? luma(y % 2) : chroma(y % 2); });
          Interlaced(destination).FillWithNoise(3);
          const std::vector<uint8_t> before = destination.Bytes(), pictureBefore = RowOf(destination, 0, top);
          const bool refusedByTheChecks = top % pair != 0 || (options.flip != 0 && rows % pair != 0);
          const bool splits = refusedByTheChecks || (options.flags != 0 && rows % pair != 0);
          SCOPED_TRACE(testing::Message()
                       << format << ", " << rows << " rows below " << top << ", variant " << variant);

          const int32_t status = Context().Transform(destination, source, options);
          ASSERT_EQ(status, splits ? KRV_INVALID_ARGUMENT : KRV_OK);
          if (splits) {
            // Swapped line pairs are refused after the border is painted, but the picture is never written.
            if (refusedByTheChecks) {
              EXPECT_EQ(destination.Bytes(), before);
            }
            EXPECT_EQ(RowOf(destination, 0, top), pictureBefore);
            ++refused;
            continue;
          }
          ++taken;
          for (uint32_t k = top / down; k < destination.Height(1); ++k) {
            const uint32_t field = k % 2, first = 2 * (k / 2 * down) + field;
            const double value = destination.Sample(0, 0, first);
            ASSERT_TRUE(value == luma(0) || value == luma(1)) << "row " << first;
            for (uint32_t r = first; r < std::min(first + 2 * down, rows + top); r += 2) {
              ASSERT_EQ(destination.Sample(0, 0, r), value) << "row " << r << " beside " << first;
            }
            EXPECT_EQ(destination.Sample(1, 0, k), chroma(value == luma(1))) << "chroma row " << k;
            EXPECT_EQ(destination.Sample(2, 0, k), chroma(value == luma(1))) << "chroma row " << k;
          }
        }
      }
    }
  }
  EXPECT_EQ(refused + taken, 800);
  EXPECT_GT(refused, 0);
}

// Each field of an interlaced picture is converted as a picture of its own rows, however few: with two flat fields,
// luma row r of the result holds field r mod 2 and chroma row k field k mod 2, enlarged, reduced or at the same height.
// A source field with no chroma row of its own takes the even field's, the only chroma there is, and a source of one
// row is the even field alone. Swapped line pairs give each field the other's rows, chroma with luma, or are refused
// where the height they are exchanged at is not whole pairs of the destination's chroma rows: the source's, or the
// destination's where the source is enlarged before its chroma is coarsened. At the same height each field of a noisy
// picture is that field converted alone, wherever the field is a whole number of chroma rows high on both sides.
TEST(Geometry, EachFieldKeepsItsOwnChromaAtEveryHeight) {
  constexpr uint32_t kWidth = 8;
  const KRVFormat formats[] = {YV24, YV16, YV12, NV12, W016, Fmt410P, YVU9};
  const auto flat = [](const ModelFormat& model, int c, uint32_t field) {
    return (c == 0 ? 50.0 + 100 * field : 30.0 + 70 * field) * (1 << (model.depth - 8));
  };
  const auto span = [](const ModelFormat& model) -> uint32_t {
    return model.components[1].down > 1 ? 2 * model.components[1].down : 1;
  };
  const Context context;
  int requests = 0, swapped = 0, refused = 0, alone = 0;
  std::vector<std::string> wrong;
  for (const KRVFormat from : formats) {
    const ModelFormat& source = ModelOf(from);
    const uint32_t sourceDown = source.components[1].down;
    for (const KRVFormat to : formats) {
      const ModelFormat& destination = ModelOf(to);
      const uint32_t down = destination.components[1].down;
      const bool coarsens = sourceDown != down || source.components[1].across != destination.components[1].across;
      for (uint32_t sourceRows = sourceDown; sourceRows <= 12; sourceRows += sourceDown) {
        // Where the source has a single row, or a single chroma row, the even field's is all there is.
        const uint32_t lumaFields = sourceRows > 1 ? 2 : 1, chromaFields = sourceRows / sourceDown > 1 ? 2 : 1;
        Frame picture(from, kWidth, sourceRows);
        Interlaced(picture).Paint([&](int c, uint32_t, uint32_t y) { return flat(source, c, y % 2); });
        for (uint32_t rows = down; rows <= 24; rows += down) {
          const bool enlarged =
              coarsens && rows != sourceRows &&
              (sourceRows < down || (sourceRows < span(destination) && chromaFields == 2 && rows >= span(destination)));
          for (const uint32_t swap : {0U, 1U}) {
            if (swap != 0 && (sourceRows % 2 != 0 || rows % 2 != 0)) continue;
            TransformOptions options = Context::SingleThreaded();
            options.flags = swap != 0 ? KRV_swapLinePairs : 0;
            Frame result(to, kWidth, rows);
            Interlaced(result).FillWithNoise(2);
            const std::vector<uint8_t> before = result.Bytes();
            const std::string request = source.Name() + " " + std::to_string(sourceRows) + " > " + destination.Name() +
                                        " " + std::to_string(rows) + (swap != 0 ? " swapped" : "");
            const int32_t status = context.Transform(result, picture, options);
            const bool splits = swap != 0 && (enlarged ? rows : sourceRows) % span(destination) != 0;
            ++(swap == 0 ? requests : splits ? refused : swapped);
            if (status != (splits ? KRV_INVALID_ARGUMENT : KRV_OK) || (splits && result.Bytes() != before)) {
              wrong.push_back(request + " status " + std::to_string(status));
              continue;
            }
            if (splits) continue;
            bool holds = true;
            for (uint32_t r = 0; r < rows; ++r)
              holds &= result.Sample(0, 0, r) == flat(destination, 0, (r % 2 ^ swap) % lumaFields);
            for (uint32_t k = 0; k < result.Height(1); ++k) {
              for (const int c : {1, 2})
                holds &= result.Sample(c, 0, k) == flat(destination, c, (k % 2 ^ swap) % chromaFields);
            }
            if (!holds) wrong.push_back(request);
          }
        }
        const uint32_t field = sourceRows / 2;
        if (sourceRows % 2 != 0 || field % sourceDown != 0 || field % down != 0) continue;
        Frame noisy(from, kWidth, sourceRows), whole(to, kWidth, sourceRows);
        Interlaced(noisy).PaintNoise(5);
        ASSERT_EQ(context.Transform(Interlaced(whole), noisy), KRV_OK);
        for (const uint32_t parity : {0U, 1U}) {
          Frame one(from, kWidth, field), converted(to, kWidth, field);
          one.Paint([&](int c, uint32_t x, uint32_t y) { return noisy.Sample(c, x, 2 * y + parity); });
          ASSERT_EQ(context.Transform(converted, one), KRV_OK);
          ++alone;
          for (int c = 0; c < 3; ++c) {
            for (uint32_t y = 0; y < converted.Height(c); ++y) {
              for (uint32_t x = 0; x < converted.Width(c); ++x) {
                ASSERT_EQ(whole.Sample(c, x, 2 * y + parity), converted.Sample(c, x, y))
                    << from << " of " << sourceRows << " rows into " << to << ", field " << parity << " component " << c
                    << " at " << x << "," << y;
              }
            }
          }
        }
      }
    }
  }
  EXPECT_THAT(wrong, testing::IsEmpty());
  EXPECT_GT(requests, 2000);
  EXPECT_GT(swapped, 500);
  EXPECT_GT(refused, 100);
  EXPECT_GT(alone, 50);
}

// An overlay is drawn on each field of an interlaced picture as a picture of its own, with the bitmap's rows that lie
// on the field: its chroma follows the groups of the field's rows, as the chroma is resampled and scaled by fields.
TEST(Geometry, AnOverlayOnAnInterlacedPictureDrawsEachFieldAsAPicture) {
  constexpr uint32_t kWidth = 12, kBitmapWidth = 4;
  std::vector<uint8_t> values(kBitmapWidth * 17);
  for (size_t i = 0; i < values.size(); ++i) values[i] = i % 3 == 1 ? 0 : static_cast<uint8_t>(40 + i * 37 % 215);
  for (const KRVFormat format : {YV12, NV12, W016, Fmt410P, YVU9}) {
    const uint32_t down = ModelOf(format).components[1].down;
    for (uint32_t rows = 2 * down; rows <= 6 * down; rows += 2 * down) {
      Frame source(format, kWidth, rows), whole(format, kWidth, rows);
      Interlaced(source).PaintNoise(7);
      for (uint32_t height = 1; height <= 2 * down + 1 && height <= rows; ++height) {
        for (uint32_t y = 0; y + height <= rows; ++y) {
          SCOPED_TRACE(testing::Message() << format << " of " << rows << " rows, " << height << " at " << y);
          TransformOptions options = Context::SingleThreaded();
          OverlayBitmap bitmap{nullptr, KRV_OVERLAY_BLEND, 0, values.data(), 4, static_cast<int32_t>(y), kBitmapWidth,
                               height};
          options.overlays = &bitmap;
          ASSERT_EQ(Context().Transform(Interlaced(whole), source, options), KRV_OK);

          for (const uint32_t parity : {0U, 1U}) {
            Frame field(format, kWidth, rows / 2), drawn(format, kWidth, rows / 2);
            field.Paint([&](int k, uint32_t x, uint32_t r) { return source.Sample(k, x, 2 * r + parity); });
            // The bitmap's rows that lie on this field, from the first of them, and that row's place in the field.
            const uint32_t first = (parity + y) % 2;
            std::vector<uint8_t> everyOther;
            for (uint32_t r = first; r < height; r += 2) {
              everyOther.insert(everyOther.end(), values.begin() + r * kBitmapWidth,
                                values.begin() + (r + 1) * kBitmapWidth);
            }
            OverlayBitmap onField{nullptr,
                                  KRV_OVERLAY_BLEND,
                                  0,
                                  everyOther.data(),
                                  4,
                                  static_cast<int32_t>((y + first) / 2),
                                  kBitmapWidth,
                                  static_cast<uint32_t>(everyOther.size() / kBitmapWidth)};
            TransformOptions fieldOptions = Context::SingleThreaded();
            if (onField.height > 0) fieldOptions.overlays = &onField;
            ASSERT_EQ(Context().Transform(drawn, field, fieldOptions), KRV_OK);
            for (int p = 0; p < drawn.Model().PlaneCount(); ++p) {
              for (uint32_t r = 0; r < drawn.Model().Rows(p, rows / 2); ++r) {
                ASSERT_EQ(RowOf(whole, p, 2 * r + parity), RowOf(drawn, p, r)) << "plane " << p << " row " << r;
              }
            }
          }
        }
      }
    }
  }
}

// Y216 into full-range Y210 is a copy that keeps the low 6 bits, where nothing moves but whole rows and columns.
TEST(Geometry, Y216IntoY210KeepsTheLowBitsWhereOnlyRowsAndColumnsMove) {
  struct Case {
    const char* what;
    bool keeps;
    std::function<void(TransformOptions&, Frame& destination, Frame& source)> change;
  };
  const Case cases[] = {
      {"plain", true, [](TransformOptions&, Frame&, Frame&) {}},
      {"flip", true, [](TransformOptions& o, Frame&, Frame&) { o.flip = 1; }},
      {"border", true, [](TransformOptions& o, Frame&, Frame&) { o.borderLeft = o.borderRight = 2; }},
      {"extra columns", true,
       [](TransformOptions&, Frame&, Frame& s) {
         s.descriptor.width -= 4, s.descriptor.extraLeft = s.descriptor.extraRight = 2;
         s.descriptor.plane[0] = s.Row(0, 0).data() + 8;
       }},
      {"fields", true, [](TransformOptions&, Frame& d, Frame& s) { Interlaced(s), Interlaced(d); }},
      {"swapped line pairs", false, [](TransformOptions& o, Frame&, Frame&) { o.flags = KRV_swapLinePairs; }},
      {"limited range", false, [](TransformOptions&, Frame& d, Frame& s) { s.Limited(), d.Limited(); }},
  };
  constexpr uint32_t kWidth = 36, kHeight = 4;
  for (const Case& c : cases) {
    Frame source(Y216, kWidth, kHeight), destination(Y210, kWidth + 4, kHeight);
    source.FillWithNoise(1);
    TransformOptions options = Context::SingleThreaded();
    c.change(options, destination, source);
    destination.descriptor.width = kWidth + options.borderLeft + options.borderRight;  // a picture of kWidth
    ASSERT_EQ(Context().Transform(destination, source, options), KRV_OK) << c.what;
    for (uint32_t y = 0; y < kHeight; ++y) {
      const uint32_t from = options.flip != 0 ? kHeight - 1 - y : options.flags != 0 ? y ^ 1 : y;
      for (uint32_t i = 0; i < 2 * kWidth; ++i) {
        uint16_t got = 0, given = 0;
        std::memcpy(&got, destination.Row(0, y).data() + 4 * options.borderLeft + 2 * i, sizeof got);
        std::memcpy(&given, source.Row(0, from).data() + 2 * i, sizeof given);
        ASSERT_EQ(got & 63, c.keeps ? given & 63 : 0) << c.what << " at word " << i << " of row " << y;
      }
    }
  }
}

// Alpha rides along among BGRA, ARGB, AYUV and VUYA where only the order of rows, the columns or, between RGB and YUV,
// the colour ids change: a swap of line pairs counts as a flip does. Any other change writes it opaque.
TEST(Geometry, AlphaIsKeptWhereOnlyRowsColumnsAndColourIdsChange) {
  struct Case {
    const char* what;
    bool keeps;  // where the families differ, or nothing changes the colour
    bool changesIds;
    std::function<void(TransformOptions&, Frame& destination, Frame& source)> change;
  };
  const auto bt601 = [](Frame& d) { d.descriptor.matrix = KRV_MATRIX_BT601; };
  const auto widen = [](Frame& s) {  // two of the picture's columns on each side become extra columns
    s.descriptor.width -= 4, s.descriptor.extraLeft = s.descriptor.extraRight = 2;
    s.descriptor.plane[0] = s.Row(0, 0).data() + 8;
  };
  const Case cases[] = {
      {"plain", true, false, [](TransformOptions&, Frame&, Frame&) {}},
      {"flip", true, false, [](TransformOptions& o, Frame&, Frame&) { o.flip = 1; }},
      {"swapped line pairs", true, false, [](TransformOptions& o, Frame&, Frame&) { o.flags = KRV_swapLinePairs; }},
      {"fields", true, false, [](TransformOptions&, Frame& d, Frame& s) { Interlaced(s), Interlaced(d); }},
      {"border", true, false, [](TransformOptions& o, Frame&, Frame&) { o.borderLeft = o.borderRight = 2; }},
      {"extra columns", true, false, [&](TransformOptions&, Frame&, Frame& s) { widen(s); }},
      {"matrix", true, true, [&](TransformOptions&, Frame& d, Frame&) { bt601(d); }},
      {"primaries", true, true,
       [](TransformOptions&, Frame& d, Frame&) { d.descriptor.primaries = KRV_PRIMARIES_BT2020; }},
      {"transfer", true, true, [](TransformOptions&, Frame& d, Frame&) { d.descriptor.transfer = 4; }},
      {"matrix, flipped", true, true, [&](TransformOptions& o, Frame& d, Frame&) { o.flip = 1, bt601(d); }},
      {"matrix, swapped line pairs", true, true,
       [&](TransformOptions& o, Frame& d, Frame&) { o.flags = KRV_swapLinePairs, bt601(d); }},
      {"primaries, swapped line pairs, extra columns", true, true,
       [&](TransformOptions& o, Frame& d, Frame& s) {
         o.flags = KRV_swapLinePairs, d.descriptor.primaries = KRV_PRIMARIES_BT2020, widen(s);
       }},
      {"transfer, swapped line pairs, border", true, true,
       [](TransformOptions& o, Frame& d, Frame&) {
         o.flags = KRV_swapLinePairs, o.borderLeft = o.borderRight = 2, d.descriptor.transfer = 4;
       }},
      {"limited range", false, false, [](TransformOptions&, Frame& d, Frame&) { d.Limited(); }},
      {"sharpen, swapped line pairs", false, false,
       [](TransformOptions& o, Frame&, Frame&) { o.sharpen = 10, o.flags = KRV_swapLinePairs; }},
  };
  const std::pair<KRVFormat, size_t> formats[] = {{BGRA, 3}, {ARGB, 0}, {AYUV, 0}, {VUYA, 3}};  // and alpha's byte
  constexpr uint32_t kWidth = 8, kHeight = 6;
  const Context context;
  for (const auto& [from, fromAlpha] : formats) {
    for (const auto& [to, toAlpha] : formats) {
      const bool sameFamily = ModelOf(from).space == ModelOf(to).space;
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << ModelOf(from).Name() << " to " << ModelOf(to).Name() << ", " << c.what);
        Frame source(from, kWidth, kHeight), destination(to, kWidth + 4, kHeight);
        source.FillWithNoise(1);
        TransformOptions options = Context::SingleThreaded();
        c.change(options, destination, source);
        destination.descriptor.width = kWidth + options.borderLeft + options.borderRight;
        ASSERT_EQ(context.Transform(destination, source, options), KRV_OK);
        const bool keeps = c.keeps && !(c.changesIds && sameFamily);
        for (uint32_t y = 0; y < kHeight; ++y) {
          const uint32_t row = options.flip != 0 ? kHeight - 1 - y : options.flags != 0 ? y ^ 1 : y;
          for (uint32_t x = 0; x < kWidth; ++x) {
            const uint8_t given = source.Row(0, row)[4 * x + fromAlpha];
            ASSERT_EQ(destination.Row(0, y)[4 * (x + options.borderLeft) + toAlpha], keeps ? given : 255)
                << "pixel " << x << "," << y;
          }
        }
      }
    }
  }
}

TEST(Geometry, FieldsOfOddPlanesUseTheRowsThatExist) {
  Frame oneRow(R24P, 4, 1), threeRows(R24P, 4, 3), tall(R24P, 4, 12);
  Interlaced(oneRow).Paint([](int, uint32_t, uint32_t) { return 77; });
  ASSERT_EQ(Context().Transform(tall, oneRow), KRV_OK);
  EXPECT_THAT(Column(tall, 0), Each(77));

  Interlaced(threeRows).Paint([](int, uint32_t, uint32_t y) { return 50 + 50 * y; });
  ASSERT_EQ(Context().Transform(tall, threeRows), KRV_OK);
  EXPECT_GT(tall.Sample(0, 0, 10), 140);
  EXPECT_EQ(tall.Sample(0, 0, 11), 100);
}

TEST(Geometry, APictureSmallerThanAChromaSampleKeepsItsColour) {
  for (const KRVFormat format : {YV12, YVU9, Fmt211P, v210}) {
    Frame pixel(YV24, 1, 1), enlarged(format, 8, 8), back(YV24, 1, 1);
    pixel.Paint([](int c, uint32_t, uint32_t) { return 60 + 50 * c; });
    ASSERT_EQ(Context().Transform(enlarged, pixel), KRV_OK);
    ASSERT_EQ(Context().Transform(back, enlarged), KRV_OK);
    EXPECT_EQ(back.Bytes(), pixel.Bytes()) << format;
  }
}

TEST(Geometry, APictureMayHaveMoreThan65535Rows) {
  constexpr uint32_t kRows = 140'000;
  Frame source(AYUV, 2, kRows), destination(YV12, 2, kRows);
  source.Paint([](int c, uint32_t, uint32_t y) { return c == 0 ? y % 251 : y / 1000; });
  TransformOptions options{};
  options.threads = 3;
  ASSERT_EQ(Context().Transform(destination, source, options), KRV_OK);
  EXPECT_TRUE(Column(destination, 0) == Column(source, 0));
  for (uint32_t y = 250; y < kRows / 2; y += 500) EXPECT_EQ(destination.Sample(1, 0, y), y / 500);
}

// Only the pages that hold rows are ever touched, so the planes cost next to no memory.
TEST(Geometry, APlaneMayReachBeyondFourGibibytes) {
  constexpr uint32_t kWidth = 40, kRows = 20;
  constexpr size_t kStride = 256 << 20, kBytes = kStride * kRows;
  const AddressSpace space(PROT_READ | PROT_WRITE, kBytes);
  if (space.base() == nullptr) GTEST_SKIP() << space.Shortfall();
  uint8_t* const memory = space.base();
  Frame source(BGRA, kWidth, kRows), expected(ARGB, kWidth, kRows);
  TransformOptions options{};
  options.threads = 4;
  options.flip = 1;
  options.borderTop = 9;
  ASSERT_EQ(Context().Transform(expected, source.FillWithNoise(1), options), KRV_OK);

  FrameDescriptor from = source.descriptor, to = expected.descriptor;
  from.plane[0] = memory;
  to.plane[0] = memory + 1024;
  from.stride[0] = to.stride[0] = kStride;
  for (uint32_t y = 0; y < kRows; ++y) std::memcpy(memory + y * kStride, source.Row(0, y).data(), kWidth * 4);
  EXPECT_EQ(KRV_Transform(Context().get(), &to, &from, &options), KRV_OK);
  for (uint32_t y = 0; y < kRows; ++y) {
    EXPECT_EQ(std::memcmp(memory + 1024 + y * kStride, expected.Row(0, y).data(), kWidth * 4), 0) << y;
  }
}

}  // namespace
}  // namespace krv::test
