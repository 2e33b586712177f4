#include "host/large_pages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace calltab::host {
namespace {

// A mapped table begins at a boundary of 2 MiB, where a large page can back it, and every byte
// of its room can be written and read back.
TEST(LargePages, AMappedTableBeginsAtALargePageAndHoldsItsRoom) {
  for (const std::size_t bytes : {kLargeTableBytes, std::size_t{3} << 20, (std::size_t{4} << 20) + 5}) {
    auto* table = static_cast<unsigned char*>(MapLargeTable(bytes));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(table) % (std::uintptr_t{2} << 20), 0u) << bytes;
    for (std::size_t at = 0; at < bytes; ++at) table[at] = static_cast<unsigned char>(at * 7);
    std::size_t wrong = 0;
    for (std::size_t at = 0; at < bytes; ++at) wrong += table[at] != static_cast<unsigned char>(at * 7) ? 1 : 0;
    EXPECT_EQ(wrong, 0u) << bytes;
    UnmapLargeTable(table, bytes);
  }
}

// The plain rule: a table kept by the allocator holds what the same table kept by
// std::allocator holds, through growth from the heap into a mapping, copies, moves and a
// shrink back below the mapped size.
TEST(LargePages, ATableHoldsWhatTheSameTableOnTheHeapHolds) {
  std::mt19937 random(7);
  std::vector<std::uint64_t, LargeTableAllocator<std::uint64_t>> large;
  std::vector<std::uint64_t> plain;
  const std::size_t many = 3 * kLargeTableBytes / sizeof(std::uint64_t);
  for (std::size_t at = 0; at < many; ++at) {
    const std::uint64_t value = random();
    large.push_back(value);
    plain.push_back(value);
  }
  auto copy = large;
  auto moved = std::move(copy);
  moved.resize(100);
  moved.shrink_to_fit();
  // Past kLargeTableBytes the table is a mapping at a large page's boundary, not the heap's.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(large.data()) % (std::uintptr_t{2} << 20), 0u);
  ASSERT_EQ(large.size(), plain.size());
  EXPECT_TRUE(std::equal(large.begin(), large.end(), plain.begin()));
  EXPECT_TRUE(std::equal(moved.begin(), moved.end(), plain.begin()));
}

}  // namespace
}  // namespace calltab::host
