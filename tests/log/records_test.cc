#include "log/records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string_view>
#include <utility>

#include "support/test_host.h"

namespace calltab {
namespace {

/// The plain rule: the hundredths fit when working them out raises no overflow.
bool HundredthsWorkedOut(double cost) {
  CallRecord call;
  call.cost = cost;
  return testing::ErrorOf([&] { call.Hundredths(); }) == 0;
}

TEST(CallRecord, HundredthsFitWhereWorkingThemOutRaisesNothing) {
  std::vector<double> costs = {0.0, -0.0, 0.45, -1e15, 1e17, -1e17, std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
  // Every cost for thousands of steps on either side of either bound.
  for (const double bound : {92233720368547760.0, -92233720368547760.0}) {
    double up = bound, down = bound;
    for (int i = 0; i < 5000; ++i) {
      costs.push_back(up = std::nextafter(up, HUGE_VAL));
      costs.push_back(down = std::nextafter(down, -HUGE_VAL));
    }
    costs.push_back(bound);
  }
  std::mt19937_64 random(6);
  for (int i = 0; i < 20000; ++i) {
    const double magnitude = std::ldexp(1.0 + static_cast<double>(random() >> 12) * 0x1p-52, static_cast<int>(random() % 64));
    costs.push_back(i % 2 == 0 ? magnitude : -magnitude);
  }
  for (const double cost : costs) ASSERT_EQ(HundredthsFit(cost), HundredthsWorkedOut(cost)) << std::hexfloat << cost;
}

// Findings are moved out of the scan that made them: a text kept afterwards, in either store,
// must not land on one the other keeps.
TEST(TextStore, AStoreMovedFromKeepsNothingInTheBlocksItGaveAway) {
  TextStore from;
  const std::string_view hello = from.Keep("hello");
  TextStore to(std::move(from));
  const std::string_view world = from.Keep("WORLD");  // NOLINT(bugprone-use-after-move)
  const std::string_view again = to.Keep("again");
  EXPECT_EQ(world, "WORLD");
  EXPECT_EQ(std::string_view(hello.data(), 10), "helloagain");  // the block goes on with its new store

  TextStore assigned;
  assigned.Keep("earlier");
  assigned = std::move(to);
  const std::string_view once = to.Keep("ONCE");  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(assigned.Keep("more"), "more");
  EXPECT_EQ(once, "ONCE");
  EXPECT_EQ(std::string_view(again.data(), 9), "againmore");
  EXPECT_EQ(world, "WORLD");
}

}  // namespace
}  // namespace calltab
