// The status codes of the public interface, as the library passes them around.
#pragma once

#include <cstdint>

#include "krv.h"

namespace krv {

// clang-format off
enum class [[nodiscard]] Status : int32_t {
  Ok = KRV_OK,
  OutOfMemory = KRV_OUT_OF_MEMORY,
  InvalidArgument = KRV_INVALID_ARGUMENT,
  Unsupported = KRV_UNSUPPORTED,
};
// clang-format on

}  // namespace krv

// Leaves the calling function with the status of `call` unless it is Ok.
#define KRV_TRY(call)                                                                       \
  do {                                                                                      \
    if (const ::krv::Status status_ = (call); status_ != ::krv::Status::Ok) return status_; \
  } while (false)
