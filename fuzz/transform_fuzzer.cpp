// Turns bytes into a sequence of requests on one context (tests/support/scenario.h).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "support/scenario.h"

// Plays scenarios rolled from the input on one context until its bytes run out, so later requests
// meet the state that earlier ones left. The first fault is printed and aborts the process, which
// the fuzzer records as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace krv::test;
  size_t used = 0;
  // A roll uses up one byte: 200 with six sides gives 2. Past the end each roll gives 0, so a
  // scenario begun on the last bytes can still be completed.
  const Dice dice = [&](uint32_t sides) { return used < size ? data[used++] % sides : 0; };
  const Context context;
  while (used < size) {
    const Outcome outcome = CheckScenario(RollScenario(dice), context);
    if (!outcome.fault.empty()) {
      std::fprintf(stderr, "%s\n", outcome.fault.c_str());
      std::abort();
    }
  }
  return 0;
}
