#include "host/large_pages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace calltab::host {
namespace {

// The advice changes how memory is backed, never what it holds: a table advised part-way
// through its filling, over a range that begins and ends inside pages, keeps what was written
// before and takes what is written after, and so does the memory on either side of the range.
TEST(LargePages, AdvisedMemoryKeepsWhatItHoldsAndTakesWhatIsWrittenAfter) {
  constexpr std::size_t kWords = (std::size_t{8} << 20) / sizeof(std::uint32_t);
  std::vector<std::uint32_t> table(kWords);
  auto word = [](std::size_t at) { return static_cast<std::uint32_t>(at * 2654435761u + 1); };
  for (std::size_t at = 0; at < kWords / 2; ++at) table[at] = word(at);
  const std::size_t from = 1001;  // not on a page boundary, nor is the end
  AdviseLargePages(table.data() + from, (kWords - 2 * from) * sizeof(std::uint32_t) + 3);
  for (std::size_t at = kWords / 2; at < kWords; ++at) table[at] = word(at);
  std::size_t wrong = 0;
  for (std::size_t at = 0; at < kWords; ++at) wrong += table[at] != word(at) ? 1 : 0;
  EXPECT_EQ(wrong, 0u);
}

// A range too small to hold a whole page, an empty one and one of a few bytes ask nothing.
TEST(LargePages, ARangeWithoutAWholePageIsLeftAsItIs) {
  std::vector<unsigned char> bytes(100, 7);
  AdviseLargePages(bytes.data() + 1, 50);
  AdviseLargePages(bytes.data(), 0);
  AdviseLargePages(nullptr, 0);
  for (unsigned char b : bytes) ASSERT_EQ(b, 7);
}

}  // namespace
}  // namespace calltab::host
