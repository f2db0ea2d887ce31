/*
 * Paints a reproducible picture, reduces a call's status and destination frame to hashes, and
 * keeps such results as text. DigestOf chains Fnv1a64 over the rows of a plane, and Digest::Text
 * gives the form that the stored file holds. ReadDigestFile and WriteDigestFile share one
 * tab-separated format, so a change to either needs the other, and a change to the hash or the
 * painting invalidates stored digests.
 */
#include "support/digest.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace krv::test {
namespace {

// SplitMix64: a fixed function of its counter.
uint64_t Mix(uint64_t counter) {
  uint64_t z = counter + 0x9E3779B97F4A7C15;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
  return z ^ (z >> 31);
}

}  // namespace

uint64_t Fnv1a64(std::span<const uint8_t> bytes, uint64_t hash) {
  for (const uint8_t byte : bytes) hash = (hash ^ byte) * 0x100000001B3;
  return hash;
}

Frame& PaintDigestPicture(Frame& frame, uint64_t seed) {
  const ModelFormat& model = frame.Model();
  const uint64_t codes = uint64_t{1} << model.depth;
  return frame.Paint([&](int component, uint32_t x, uint32_t y) {
    const uint64_t count = uint64_t{frame.Width(component)} * frame.Height(component);
    const uint64_t ramp = count / 2, dark = count / 4;
    // The components start their ramps at different places, so that no two of them are alike.
    const uint64_t i = (uint64_t{y} * frame.Width(component) + x + component * ramp / 3) % count;
    uint64_t code;
    if (i < ramp) {
      // With 256 samples at 8 bits, ramp is 128, so i = 1 gives code 2 and i = 127 gives 254.
      code = i * codes / ramp;
    } else if (i < ramp + dark) {
      code = (i - ramp) % codes;
    } else {
      // Shifts bind before ^, so seed, component and index keep separate bits while the index
      // stays below 2^32.
      code = Mix(seed << 40 ^ uint64_t(component) << 32 ^ i) % codes;
    }
    if (!model.isFloat) return static_cast<double>(code);
    const bool chroma = model.space == Space::Yuv && component != 0;
    // The greatest code becomes 1, or 0.5 for chroma.
    return static_cast<double>(code) / static_cast<double>(codes - 1) - (chroma ? 0.5 : 0);
  });
}

std::string Digest::Text() const {
  std::string text = std::to_string(status);
  for (const uint64_t plane : planes) {
    char hex[20];
    std::snprintf(hex, sizeof hex, " %016" PRIx64, plane);
    text += hex;
  }
  return text;
}

Digest DigestOf(int32_t status, const Frame& destination) {
  Digest digest{status, {}};
  const ModelFormat& model = destination.Model();
  for (int p = 0; p < model.PlaneCount(); ++p) {
    // A plane without rows keeps this starting hash.
    uint64_t hash = Fnv1a64({});
    for (uint32_t y = 0; y < model.Rows(p, destination.Height()); ++y) hash = Fnv1a64(destination.Row(p, y), hash);
    digest.planes.push_back(hash);
  }
  return digest;
}

DigestFile ReadDigestFile(const std::string& path) {
  DigestFile digests;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string name, level, result;
    // The last field runs to the end of the line; lines lacking a field are skipped, and a
    // repeated name and level keeps the later result.
    if (std::getline(fields, name, '\t') && std::getline(fields, level, '\t') && std::getline(fields, result)) {
      digests[name][level] = result;
    }
  }
  return digests;
}

void WriteDigestFile(const std::string& path, const DigestFile& digests) {
  std::ofstream file(path);
  for (const auto& [name, levels] : digests) {
    for (const auto& [level, result] : levels) file << name << '\t' << level << '\t' << result << '\n';
  }
}

}  // namespace krv::test
