// Stored digests of whole results: a fixed picture, a hash of each destination plane, and the file that keeps them.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "support/frames.h"

namespace krv::test {

// FNV-1a, 64 bits: the same on every compiler and standard library.
uint64_t Fnv1a64(std::span<const uint8_t> bytes, uint64_t hash = 0xCBF29CE484222325);

// Paints every component of the frame: a ramp that passes evenly through its depth's codes, a ramp up from 0 through
// the dark end, code by code, and seeded noise, in that order over its samples. Made without the standard library's
// random engines, so that every build paints the same picture.
Frame& PaintDigestPicture(Frame& frame, uint64_t seed);

// What a host sees of one call: its status and a digest of each destination plane's rows, padding left out.
struct Digest {
  int32_t status;
  std::vector<uint64_t> planes;

  bool operator==(const Digest&) const = default;
  std::string Text() const;
};

Digest DigestOf(int32_t status, const Frame& destination);

// The stored file: one line a row and level, "name <tab> level <tab> status digest...". The level is "all" where
// every level of kernels must give the same result. A line "name <tab> plan <tab> steps..." holds the steps that the
// row ran, as the planner's tests write them.
inline constexpr const char* kPlanLine = "plan";

using DigestFile = std::map<std::string, std::map<std::string, std::string>>;

DigestFile ReadDigestFile(const std::string& path);
void WriteDigestFile(const std::string& path, const DigestFile& digests);

}  // namespace krv::test
