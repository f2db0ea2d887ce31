// The exports that only answer questions.
#include <cstring>
#include <string_view>

#include "format/fourcc.h"
#include "krv.h"

namespace krv {
namespace {

constexpr std::string_view kVersion = "10.6.18.6655";
constexpr std::string_view kPlatform = "ZVPLATFORM_X64";
constexpr uint32_t kPresent = 1;

constexpr int32_t kAnswered = 0;
constexpr int32_t kNotAnswered = 1;

// The buffer's size is not passed in, so the host must provide room for the answer to the query it
// makes.
int32_t QueryExtension(int32_t query, void* out) {
  if (out == nullptr) return kNotAnswered;
  switch (query) {
    case KRV_QUERY_PRESENT:
      std::memcpy(out, &kPresent, sizeof kPresent);
      return kAnswered;
    case KRV_QUERY_VERSION:
      // Copies the 12 characters alone, without a terminating null; the platform string below is
      // copied the same way, with 14.
      kVersion.copy(static_cast<char*>(out), kVersion.size());
      return kAnswered;
    case KRV_QUERY_PLATFORM:
      kPlatform.copy(static_cast<char*>(out), kPlatform.size());
      return kAnswered;
    default:
      return kNotAnswered;
  }
}

}  // namespace
}  // namespace krv

// Other ids give a null function, which the host must test for before calling.
KRVQueryFunction KRV_GetAPIExt(int32_t id) { return id == KRV_EXTENSION_QUERY ? krv::QueryExtension : nullptr; }

uint32_t KRV_GetFourCCFromKRVFormat(uint32_t format, int32_t alias) { return krv::FormatToFourCC(format, alias != 0); }
