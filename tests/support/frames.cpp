/*
 * Lays out a picture's planes in guarded memory and runs the library's transform on such pictures
 * under watch. Each plane gets its own buffer, and painting, sampling and copying out reach it
 * through Row, which hides the bottom-up order. Transform bars the bytes around the rows during
 * the call, then checks that their canaries are unchanged.
 */
#include "support/frames.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace krv::test {

Frame::Frame(KRVFormat format, uint32_t width, uint32_t height, Placement placement)
    : model_(&ModelOf(format)), width_(width), height_(height), bottomUp_(placement.bottomUp) {
  FrameRecord record{};
  record.width = width;
  record.height = height;
  record.fourCC = KRV_GetFourCCFromKRVFormat(format, 0);
  for (int p = 0; p < model_->PlaneCount(); ++p) {
    const size_t rowBytes = model_->RowBytes(p, width);
    const size_t unit = placement.alignment;
    // Rounds up to the alignment: a row of 10 bytes with padding 3 and alignment 8 gets (13 + 7) /
    // 8 * 8 = 16.
    const size_t pitch = (rowBytes + placement.padding + unit - 1) / unit * unit;
    const uint32_t rows = model_->Rows(p, height);
    // No padding follows the last row, so that it can end against the unreadable page: three such
    // rows take 2 * 16 + 10 = 42 bytes.
    planes_.push_back({GuardedBuffer((rows - 1) * pitch + rowBytes, placement.edge, unit), rowBytes, pitch, rows});
    // In a bottom-up frame row 0 lies last in memory, hence the negative pitch.
    record.plane[p] = Row(p, 0).data();
    record.pitch[p] = static_cast<int32_t>(pitch) * (bottomUp_ ? -1 : 1);
  }
  KRV_InitFrame(&descriptor, &record);
  descriptor.format = format;  // one format has no FourCC of its own
  // Only the rows are zeroed; the gaps keep the canaries that the buffer was filled with.
  ForEachRow([](std::span<uint8_t> row) { std::fill(row.begin(), row.end(), 0); });
}

Frame& Frame::Limited(bool limited) {
  descriptor.flags = (descriptor.flags & ~KRV_fullRange) | (limited ? 0 : KRV_fullRange);
  return *this;
}

std::span<uint8_t> Frame::Row(int plane, uint32_t y) const {
  const Plane& p = planes_[plane];
  return p.memory.bytes().subspan((bottomUp_ ? p.rows - 1 - y : y) * p.pitch, p.rowBytes);
}

double Frame::Sample(int component, uint32_t x, uint32_t y) const {
  return model_->Read(Row(model_->components[component].plane, y).data(), component, x);
}

Frame& Frame::Paint(const std::function<double(int, uint32_t, uint32_t)>& value) {
  // Stops at the first component that the format does not store.
  for (int c = 0; c < 3 && Stores(c); ++c) {
    for (uint32_t y = 0; y < Height(c); ++y) {
      uint8_t* row = Row(model_->components[c].plane, y).data();
      for (uint32_t x = 0; x < Width(c); ++x) model_->Write(row, c, x, value(c, x, y));
    }
  }
  return *this;
}

Frame& Frame::FillWithNoise(uint64_t seed) {
  // Seeds of 0 and 1 would start this generator alike, hence the added one.
  std::minstd_rand random(seed + 1);
  ForEachRow([&](std::span<uint8_t> row) { std::generate(row.begin(), row.end(), [&] { return random() >> 8; }); });
  return *this;
}

Frame& Frame::PaintNoise(uint64_t seed) {
  std::minstd_rand random(seed + 1);
  const uint32_t codes = 1U << model_->depth;
  return Paint([&](int c, uint32_t, uint32_t) {
    const double code = (random() >> 8) % codes;
    // At a depth of 8 a float is code / 255, and chroma moves from 0..1 to -0.5..0.5.
    return model_->isFloat ? code / (codes - 1) - (model_->space == Space::Yuv && c != 0 ? 0.5 : 0) : code;
  });
}

void Frame::ForEachRow(const std::function<void(std::span<uint8_t>)>& visit) const {
  for (int p = 0; p < model_->PlaneCount(); ++p) {
    for (uint32_t y = 0; y < planes_[p].rows; ++y) visit(Row(p, y));
  }
}

std::vector<uint8_t> Frame::Bytes() const {
  std::vector<uint8_t> bytes;
  ForEachRow([&](std::span<uint8_t> row) { bytes.insert(bytes.end(), row.begin(), row.end()); });
  return bytes;
}

bool Frame::CanariesIntact() const {
  for (const Plane& plane : planes_) {
    if (!plane.memory.SurroundingsIntact()) return false;
    for (uint32_t y = 1; y < plane.rows; ++y) {
      // Goes in memory order, even for bottom-up frames, and checks the gap before each row but
      // the first.
      const uint8_t* row = plane.memory.data() + y * plane.pitch;
      const auto isCanary = [](uint8_t byte) { return byte == GuardedBuffer::kCanary; };
      if (!std::all_of(row - plane.pitch + plane.rowBytes, row, isCanary)) return false;
    }
  }
  return true;
}

void Frame::ForbidPadding(bool forbid) const {
  for (const Plane& plane : planes_) {
    [[maybe_unused]] const std::span<uint8_t> area = plane.memory.Surroundings();
    if (forbid) {
      ASAN_POISON_MEMORY_REGION(area.data(), area.size());
    } else {
      ASAN_UNPOISON_MEMORY_REGION(area.data(), area.size());
    }
  }
  // The poisoned area covers the rows too, so they must be opened again afterwards.
  ForEachRow([]([[maybe_unused]] std::span<uint8_t> row) { ASAN_UNPOISON_MEMORY_REGION(row.data(), row.size()); });
}

int32_t Context::Transform(const Frame& destination, const Frame& source, TransformOptions options) const {
  FrameDescriptor to = destination.descriptor;
  FrameDescriptor from = source.descriptor;
  for (const Frame* frame : {&destination, &source}) frame->ForbidPadding(true);
  const int32_t status = KRV_Transform(get(), &to, &from, &options);
  // Must precede the check, which itself reads the canaries.
  for (const Frame* frame : {&destination, &source}) frame->ForbidPadding(false);
  if (!destination.CanariesIntact() || !source.CanariesIntact()) {
    std::fprintf(stderr, "%s to %s wrote outside the rows\n", source.Model().Name().c_str(),
                 destination.Model().Name().c_str());
    std::abort();
  }
  return status;
}

}  // namespace krv::test
