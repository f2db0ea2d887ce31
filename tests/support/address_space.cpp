#include "support/address_space.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <numeric>

#include "base/arithmetic.h"

namespace krv::test {
namespace {

constexpr size_t kPage = 4096;
constexpr uint64_t kGigabyte = 1'000'000'000, kGibibyte = uint64_t{1} << 30;
// A repeating space maps one chunk again and again: fewer mappings than the kernel allows a process, even for
// gigabytes, and still little memory.
constexpr size_t kLeastChunk = size_t{1} << 20;

// `bytes` in `unit`s to one decimal, rounded up or down, without the decimal where it is 0.
std::string Amount(uint64_t bytes, uint64_t unit, bool up) {
  const uint64_t tenths = (bytes * 10 + (up ? unit - 1 : 0)) / unit;
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text.append({'.', static_cast<char>('0' + tenths % 10)});
  return text;
}

// The number after the word `key` in the file, or its first word where `key` is empty; `otherwise` where the file,
// the key or the number is missing.
uint64_t ReadNumber(const std::string& path, const std::string& key, uint64_t otherwise) {
  std::ifstream file(path);
  std::string word;
  if (!key.empty()) {
    while (file >> word && word != key) {
    }
  }
  uint64_t number = 0;
  return file >> number ? number : otherwise;
}

struct GroupFiles {
  std::string folder, limit, usage, reclaimable;  // the last a key of memory.stat
};

// What the process's memory control groups still let it have: the limit less the usage, but for the file cache that
// can be reclaimed. A group without a limit, whose memory.max says "max", allows anything.
uint64_t GroupAvailable() {
  std::ifstream groups("/proc/self/cgroup");
  std::string line;
  uint64_t available = UINT64_MAX;
  while (std::getline(groups, line)) {
    const size_t first = line.find(':'), second = line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1), path = line.substr(second + 1);
    GroupFiles files;
    if (controllers.empty()) {
      files = {"/sys/fs/cgroup" + path, "memory.max", "memory.current", "inactive_file"};
    } else if (controllers == "memory") {
      files = {"/sys/fs/cgroup/memory" + path, "memory.limit_in_bytes", "memory.usage_in_bytes", "total_inactive_file"};
    } else {
      continue;
    }
    const uint64_t limit = ReadNumber(files.folder + "/" + files.limit, "", UINT64_MAX);
    if (limit == UINT64_MAX) continue;
    const uint64_t usage = ReadNumber(files.folder + "/" + files.usage, "", 0);
    const uint64_t reclaimable = ReadNumber(files.folder + "/memory.stat", files.reclaimable, 0);
    const uint64_t inUse = usage - std::min(usage, reclaimable);
    available = std::min(available, limit - std::min(limit, inUse));
  }
  return available;
}

// What the kernel could give without swapping, or, where it does not say, the memory that is free; no more than the
// process's control groups allow.
uint64_t MemoryAvailable() {
  const uint64_t kibibytes = ReadNumber("/proc/meminfo", "MemAvailable:", UINT64_MAX);
  struct sysinfo info {};
  const uint64_t machine = kibibytes != UINT64_MAX ? kibibytes << 10
                           : sysinfo(&info) == 0   ? uint64_t{info.freeram} * info.mem_unit
                                                   : 0;
  return std::min(machine, GroupAvailable());
}

}  // namespace

AddressSpace::AddressSpace(int protection, size_t bytes) : bytes_(bytes) {
  const size_t pages = RoundUp(bytes, kPage);
  void* mapping = mmap(nullptr, pages + kPage, protection, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapping == MAP_FAILED) return;
  base_ = static_cast<uint8_t*>(mapping);
  mapped_ = pages + kPage;
  mprotect(base_ + pages, kPage, PROT_NONE);
  if (protection != PROT_NONE) madvise(base_, pages, MADV_HUGEPAGE);
}

AddressSpace::AddressSpace(std::span<const uint8_t> tile, size_t bytes) : AddressSpace(PROT_NONE, bytes) {
  if (base_ == nullptr) return;
  const size_t period = std::lcm(tile.size(), kPage);
  const size_t chunk = RoundUp(kLeastChunk, period);
  const int file = memfd_create("repeated tile", MFD_CLOEXEC);
  bool mapped = file >= 0 && ftruncate(file, static_cast<off_t>(chunk)) == 0;
  if (mapped) {
    void* bytesOfChunk = mmap(nullptr, chunk, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    mapped = bytesOfChunk != MAP_FAILED;
    if (mapped) {
      for (size_t at = 0; at < chunk; at += tile.size()) {
        std::memcpy(static_cast<uint8_t*>(bytesOfChunk) + at, tile.data(), tile.size());
      }
      munmap(bytesOfChunk, chunk);
    }
  }
  for (size_t at = 0; mapped && at < bytes; at += chunk) {
    mapped = mmap(base_ + at, std::min(chunk, bytes - at), PROT_READ, MAP_SHARED | MAP_FIXED | MAP_POPULATE, file, 0) !=
             MAP_FAILED;
  }
  if (file >= 0) close(file);
  if (!mapped) {
    munmap(base_, mapped_);
    base_ = nullptr;
    mapped_ = 0;
  }
}

AddressSpace::~AddressSpace() {
  if (base_ != nullptr) munmap(base_, mapped_);
}

std::string AddressSpace::Shortfall() const {
  if (base_ != nullptr) return {};
  return "could not map " + Amount(bytes_, kGibibyte, true) + " GiB of address space";
}

std::string MemoryShortfall(size_t bytes) {
  const uint64_t available = MemoryAvailable();
  if (available >= bytes) return {};
  return "needs " + Amount(bytes, kGigabyte, true) + " GB of memory available, " + Amount(available, kGigabyte, false) +
         " GB are";
}

}  // namespace krv::test
