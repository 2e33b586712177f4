#include "log/records.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace calltab {
namespace {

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
