#include "base/platform.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>

namespace krv {

int32_t GetCpuCount() {
  // The query fails on machines with more processors than a cpu_set_t holds.
  cpu_set_t allowed;
  const long count =
      sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : sysconf(_SC_NPROCESSORS_ONLN);
  return static_cast<int32_t>(std::max(count, 1L));
}

}  // namespace krv
