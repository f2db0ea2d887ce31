// Only the rows' bytes are touched, every pixel is written, and the picture depends on the request alone.
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "support/host.h"
#include "support/scenario.h"

namespace krv::test {
namespace {

// Returns how many of the requests converted.
int CheckRandomRequests(uint32_t seed, int count, bool lendPool) {
  std::mt19937 random(seed);
  const Dice dice = [&](uint32_t sides) { return static_cast<uint32_t>(random() % sides); };
  const Context context;
  int converted = 0;
  for (int i = 0; i < count; ++i) {
    Scenario scenario = RollScenario(dice);
    HostPool pool(/*runInline=*/i % 2 == 0);
    if (lendPool && i % 3 == 0) scenario.options.threadPool = &pool;
    const Outcome outcome = CheckScenario(scenario, context);
    EXPECT_EQ(outcome.fault, "") << "request " << i << " of seed " << seed;
    converted += outcome.status == KRV_OK;
  }
  return converted;
}

class RandomRequests : public testing::TestWithParam<uint32_t> {};

TEST_P(RandomRequests, KeepThePromises) {
  constexpr int kRequests = 400;
  EXPECT_GT(CheckRandomRequests(GetParam(), kRequests, false), kRequests * 2 / 3);
}

INSTANTIATE_TEST_SUITE_P(Seed, RandomRequests, testing::Range(0U, 16U));

TEST(ThreadedHosts, SeveralContextsWithChangingPoolsDoNotDisturbEachOther) {
  std::vector<std::jthread> hosts;
  for (uint32_t seed = 100; seed < 104; ++seed) hosts.emplace_back(CheckRandomRequests, seed, 120, true);
}

}  // namespace
}  // namespace krv::test
