#include "log/ordered_parts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/test_host.h"

namespace calltab {
namespace {

std::string LineOf(std::size_t part) { return "part " + std::to_string(part) + "\n"; }

TEST(WritePartsInOrder, WritesThePartsInTheirOrderWhateverThreadMadeThem) {
  for (unsigned threads : {1u, 2u, 7u}) {
    testing::RecordingConsole out;
    WritePartsInOrder(200, threads, [](std::size_t part, PartText& text) {
      // Later parts are often made first: the early ones take longer.
      if (part % 17 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
      for (std::size_t i = 0; i <= part % 3; ++i) text.Append(LineOf(part));
    }, out);
    std::vector<std::string> expected;
    for (std::size_t part = 0; part < 200; ++part) {
      for (std::size_t i = 0; i <= part % 3; ++i) expected.push_back("part " + std::to_string(part));
    }
    EXPECT_EQ(out.lines, expected) << threads;
  }
}

TEST(WritePartsInOrder, AFailedPartEndsTheWritingAfterThePartsBeforeIt) {
  testing::RecordingConsole out;
  EXPECT_THROW(WritePartsInOrder(100, 4, [](std::size_t part, PartText& text) {
    if (part == 40) throw std::runtime_error("part 40");
    text.Append(LineOf(part));
  }, out), std::runtime_error);
  // What was written is the parts before it, or the first of them, in order.
  ASSERT_LE(out.lines.size(), 40u);
  for (std::size_t i = 0; i < out.lines.size(); ++i) EXPECT_EQ(out.lines[i], "part " + std::to_string(i));
}

}  // namespace
}  // namespace calltab
