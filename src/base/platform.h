// What the library asks of the operating system, apart from threads.
#pragma once

#include <cstdint>

namespace krv {

// The processors that this process may run on; at least 1.
int32_t GetCpuCount();

}  // namespace krv
