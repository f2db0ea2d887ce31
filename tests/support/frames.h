// Frames for the public interface. Every plane begins or ends at an unreadable page, and has canaries between its rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "krv.h"
#include "support/guarded_buffer.h"
#include "support/model_formats.h"

namespace krv::test {

// How a frame lies in memory. None of it may show in a picture.
struct Placement {
  size_t padding = 0;    // least bytes between rows
  size_t alignment = 1;  // of the planes and strides
  Edge edge = Edge::End;
  bool bottomUp = false;
};

class Frame {
 public:
  // All its bytes start as zeros.
  Frame(KRVFormat format, uint32_t width, uint32_t height, Placement placement = {});

  const ModelFormat& Model() const { return *model_; }
  uint32_t Width(int component = 0) const { return width_ / model_->components[component].across; }
  uint32_t Height(int component = 0) const { return height_ / model_->components[component].down; }
  bool Stores(int component) const { return !model_->components[component].places.empty(); }

  Frame& Limited(bool limited = true);
  bool IsLimited() const { return (descriptor.flags & KRV_fullRange) == 0; }

  std::span<uint8_t> Row(int plane, uint32_t y) const;
  double Sample(int component, uint32_t x, uint32_t y) const;

  // Sets every sample to value(component, x, y), with x and y counting that component's samples.
  Frame& Paint(const std::function<double(int, uint32_t, uint32_t)>& value);
  // Any bytes at all, the same for every placement.
  Frame& FillWithNoise(uint64_t seed);
  // Random samples within the format's depth.
  Frame& PaintNoise(uint64_t seed);

  // The rows of all planes, without what lies between them.
  std::vector<uint8_t> Bytes() const;
  bool CanariesIntact() const;

  // Under AddressSanitizer, makes even reading between the rows an error.
  void ForbidPadding(bool forbid) const;

  FrameDescriptor descriptor;

 private:
  struct Plane {
    GuardedBuffer memory;
    size_t rowBytes, pitch;
    uint32_t rows;
  };

  void ForEachRow(const std::function<void(std::span<uint8_t>)>& visit) const;

  const ModelFormat* model_;
  uint32_t width_, height_;
  bool bottomUp_;
  std::vector<Plane> planes_;
};

class Context {
 public:
  explicit Context(KRVLookupFunction lookup = nullptr) : handle_(KRV_Create(lookup), KRV_Destroy) {}

  KRVContext* get() const { return handle_.get(); }

  // Passes copies of the records, so that the write-backs do not show. Aborts if a canary has died.
  int32_t Transform(const Frame& destination, const Frame& source, TransformOptions options = SingleThreaded()) const;

  static TransformOptions SingleThreaded() {
    TransformOptions options{};
    options.threads = 1;
    return options;
  }

 private:
  std::unique_ptr<KRVContext, void (*)(KRVContext*)> handle_;
};

}  // namespace krv::test
