// Rows, planes and rings whose bytes pass 2^31: rows of 2^31 bytes, the longest that a stride of -2^31 admits, on
// every kind of route, border rows gigabytes into their plane, and rings too large to allocate.
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "support/address_space.h"
#include "support/frames.h"

namespace krv::test {
namespace {

constexpr size_t kRowBytes = size_t{1} << 31;
constexpr uint32_t kTilePixels = 1024;
constexpr uint8_t kUnwritten = 0xA5;

struct Shape {
  uint32_t borderLeft = 0;
  uint32_t extraLeft = 0, extraRight = 0;
  uint16_t flags = 0;
  bool limitedDestination = false;
};

struct Route {
  const char* kind;
  KRVFormat from, to;
  uint32_t sourcePixels;  // the whole row in memory, the extra columns included
  Shape shape{};
  size_t ringBytes = 0;  // what the route's rings hold, beyond the rows of its frames
};

// Besides the destination row and the rings, a route holds one chunk of its repeated source and little else.
constexpr size_t kOwnBytes = size_t{16} << 20;

// Applies the shape to a request whose frames hold all their columns in the picture.
void Apply(const Shape& shape, FrameDescriptor& source, FrameDescriptor& destination, TransformOptions& options) {
  source.width -= shape.extraLeft + shape.extraRight;
  source.extraLeft = shape.extraLeft;
  source.extraRight = shape.extraRight;
  source.plane[0] =
      static_cast<uint8_t*>(source.plane[0]) + ModelOf(KRVFormat(source.format)).RowBytes(0, shape.extraLeft);
  if (shape.limitedDestination) destination.flags &= ~KRV_fullRange;
  options.borderLeft = shape.borderLeft;
  options.flags = shape.flags;
}

// A frame of one plane, `width` x `height` at `plane`.
FrameDescriptor OnePlane(KRVFormat format, uint32_t width, uint32_t height, uint8_t* plane, int32_t stride) {
  FrameRecord record{};
  record.width = width;
  record.height = height;
  record.fourCC = KRV_GetFourCCFromKRVFormat(format, 0);
  record.plane[0] = plane;
  record.pitch[0] = stride;
  FrameDescriptor frame;
  KRV_InitFrame(&frame, &record);
  return frame;
}

// One row under the most negative stride.
FrameDescriptor LongRow(KRVFormat format, uint32_t pixels, uint8_t* row) {
  return OnePlane(format, pixels, 1, row, INT32_MIN);
}

// The same request on one short row, whose bytes the long source repeats.
struct ShortRun {
  std::vector<uint8_t> source, destination;
};

ShortRun RunShort(const Route& route) {
  Frame source(route.from, kTilePixels, 1);
  source.FillWithNoise(route.from);
  Frame destination(route.to, kTilePixels + route.shape.borderLeft, 1);
  FrameDescriptor from = source.descriptor, to = destination.descriptor;
  TransformOptions options = Context::SingleThreaded();
  Apply(route.shape, from, to, options);
  EXPECT_EQ(KRV_Transform(Context().get(), &to, &from, &options), KRV_OK);
  return {source.Bytes(), destination.Bytes()};
}

// Each route has memory of its own, given back before the next, so that the test needs only what its largest route
// does. A route that cannot have it is left out, and the test skips and says what that route needs.
TEST(LongRows, AreWrittenWholeOnEveryRoute) {
#ifdef KRV_SANITIZED
  GTEST_SKIP() << "gigabytes of rows take too long under a sanitizer";
#endif
  const Route routes[] = {
      {"same-format copy", Y16, Y16, 1U << 30},
      {"same-format copy", BGRA, BGRA, 1U << 29},
      {"same-format copy", b64a, b64a, 1U << 28},
      {"same-format copy of extra columns", BGRA, BGRA, 1U << 29, {.extraLeft = 16, .extraRight = 16}},
      {"same-format copy within a border", BGRA, BGRA, (1U << 29) - 16, {.borderLeft = 16}},
      {"same-format line swap", Y16, Y16, 1U << 30, {.flags = KRV_swapLinePairs}},
      {"direct copy row", Y216, Y210, 1U << 29},
      {"direct conversion", BGRA, ARGB, 1U << 29},
      {"direct conversion within a border", BGRA, ARGB, (1U << 29) - 16, {.borderLeft = 16}},
      // A row of three 8-bit planes waits in the ring of the unpacking and in that of the change of range.
      {"planar route", BGRA, BGRA, 1U << 29, {.limitedDestination = true}, size_t{3} << 30},
  };
  std::string leftOut;
  for (const Route& route : routes) {
    const std::string name = ModelOf(route.from).Name() + " into " + ModelOf(route.to).Name() + ", " + route.kind;
    SCOPED_TRACE(name);
    if (const std::string shortfall = MemoryShortfall(kRowBytes + route.ringBytes + kOwnBytes); !shortfall.empty()) {
      leftOut += "\n" + name + ": " + shortfall;
      continue;
    }
    const ShortRun expected = RunShort(route);
    const AddressSpace longSource(expected.source, ModelOf(route.from).RowBytes(0, route.sourcePixels));
    const AddressSpace longDestination(PROT_READ | PROT_WRITE, kRowBytes);
    if (longSource.base() == nullptr || longDestination.base() == nullptr) {
      leftOut += "\n" + name + ": " + (longSource.base() == nullptr ? longSource : longDestination).Shortfall();
      continue;
    }
    uint8_t* const written = longDestination.base();
    std::memset(written, kUnwritten, kRowBytes);

    FrameDescriptor source = LongRow(route.from, route.sourcePixels, longSource.base());
    FrameDescriptor destination = LongRow(route.to, route.sourcePixels + route.shape.borderLeft, written);
    ASSERT_EQ(ModelOf(route.to).RowBytes(0, destination.width), kRowBytes);
    TransformOptions options = Context::SingleThreaded();
    Apply(route.shape, source, destination, options);
    ASSERT_EQ(KRV_Transform(Context().get(), &destination, &source, &options), KRV_OK);

    // The row starts as the short one does, and then repeats what the short row's picture became.
    const size_t period = ModelOf(route.to).RowBytes(0, kTilePixels);
    const size_t start = expected.destination.size() - period;
    EXPECT_EQ(std::memcmp(written, expected.destination.data(), expected.destination.size()), 0);
    EXPECT_EQ(std::memcmp(written + start + period, written + start, kRowBytes - start - period), 0);
    if (route.from == route.to && route.shape.borderLeft == 0 && !route.shape.limitedDestination) {
      EXPECT_EQ(std::memcmp(written, longSource.base(), kRowBytes), 0);
    }
  }
  if (!leftOut.empty()) GTEST_SKIP() << "left out:" << leftOut;
}

// A border row 3 x 2^30 bytes into its plane, with a gigabyte mapped before the plane where a wrong offset would land.
TEST(LongRows, BorderRowsLieWhereTheStrideSays) {
  constexpr size_t kStride = size_t{1} << 30;
  constexpr uint8_t kOld = 0x55;
  const AddressSpace space(PROT_READ | PROT_WRITE, 5 * kStride);
  if (space.base() == nullptr) GTEST_SKIP() << space.Shortfall();
  uint8_t* const plane = space.base() + kStride;
  const Frame source(BGRA, 16, 3);
  FrameDescriptor from = source.descriptor;
  FrameDescriptor to = from;
  to.height = 4;
  to.plane[0] = plane;
  to.stride[0] = static_cast<int32_t>(kStride);
  for (ptrdiff_t row = -1; row < 4; ++row) std::memset(plane + row * ptrdiff_t{kStride}, kOld, 64);
  TransformOptions options = Context::SingleThreaded();
  options.borderBottom = 1;
  ASSERT_EQ(KRV_Transform(Context().get(), &to, &from, &options), KRV_OK);

  const std::vector<uint8_t> black(64, 0), untouched(64, kOld);
  EXPECT_EQ(std::memcmp(plane + 3 * kStride, black.data(), 64), 0);
  EXPECT_EQ(std::memcmp(plane - kStride, untouched.data(), 64), 0);
}

// Y416 rows of 2^31 - 64 bytes, scaled down eight times in height in one pass, need rings of over 4 GiB, which no
// allocation takes: the call fails before it reads a row.
TEST(LongRows, RingsBeyondFourGigabytesAreRefused) {
  constexpr uint32_t kWidth = (1U << 28) - 8, kRows = 64;
  constexpr int32_t kStride = int32_t{kWidth} * 8;
  const AddressSpace unreadable(PROT_NONE, size_t{kStride} * kRows);
  const AddressSpace unwritten(PROT_READ | PROT_WRITE, size_t{kStride} * kRows);
  if (unreadable.base() == nullptr || unwritten.base() == nullptr) {
    GTEST_SKIP() << (unreadable.base() == nullptr ? unreadable : unwritten).Shortfall();
  }
  FrameDescriptor from = OnePlane(Y416, kWidth, kRows, unreadable.base(), kStride);
  FrameDescriptor to = OnePlane(Y416, kWidth, kRows / 8, unwritten.base(), kStride);
  TransformOptions options = Context::SingleThreaded();
  options.downscaleLevel = 10;
  EXPECT_EQ(KRV_Transform(Context().get(), &to, &from, &options), KRV_OUT_OF_MEMORY);
}

}  // namespace
}  // namespace krv::test
