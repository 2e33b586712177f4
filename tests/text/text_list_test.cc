#include "text/text_list.h"

#include <gtest/gtest.h>

namespace calltab {
namespace {

TEST(TextList, CopiesPiecesOfEveryLength) {
  std::string source;
  for (int i = 0; i < 40; ++i) source.push_back(static_cast<char>('a' + i % 26));
  TextList list;
  for (std::size_t n = 0; n <= 40; ++n) list.Append({"<", std::string_view(source).substr(0, n), ">"});
  for (std::size_t n = 0; n <= 40; ++n) EXPECT_EQ(list[n], "<" + source.substr(0, n) + ">") << n;
}

TEST(TextList, KeepsEveryLineAcrossChunks) {
  TextList list;
  std::vector<std::string> expected;
  for (int i = 0; i < 300000; ++i) {
    std::string line = "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 50), 'x');
    list.Append({"line ", std::to_string(i), std::string(static_cast<std::size_t>(i % 50), 'x')});
    expected.push_back(line);
  }
  list.push_back("");
  expected.push_back("");
  // A line has no length limit: the long ones take chunks of their own between the others.
  for (std::size_t length : {TextList::kLongLine - 1, TextList::kLongLine, TextList::kLongLine + 1,
                             std::size_t{9} << 20}) {
    const std::string longLine(length, static_cast<char>('a' + length % 26));
    list.push_back(longLine);
    expected.push_back(longLine);
    list.Append({"after ", std::to_string(length)});
    expected.push_back("after " + std::to_string(length));
  }
  EXPECT_TRUE(list == expected);
  EXPECT_EQ(list.back(), expected.back());
  EXPECT_EQ(list[300001].size(), TextList::kLongLine - 1);
  EXPECT_EQ(list[300007].size(), std::size_t{9} << 20);
  EXPECT_EQ(list[299999].substr(0, 11), "line 299999");
  list.clear();
  EXPECT_TRUE(list.empty());
}

TEST(TextList, SpliceMovesTheLinesOfAnotherListToTheEnd) {
  std::vector<std::string> expected;
  TextList list;
  for (int part = 0; part < 3; ++part) {
    TextList other;
    // The second part fills several chunks; the empty third is spliced as well.
    for (int i = 0; part < 2 && i < (part == 1 ? 20000 : 3); ++i) {
      std::string line = std::to_string(part) + "." + std::to_string(i);
      other.push_back(line);
      expected.push_back(line);
    }
    list.Splice(std::move(other));
    EXPECT_TRUE(other.empty());
  }
  list.push_back("after");  // goes on in the last chunk taken over
  expected.push_back("after");
  EXPECT_TRUE(list == expected);
}

TEST(TextList, FindsEveryLineOfListsThatWereSplicedTogether) {
  // Stretches are spliced into each other before they reach the run's list, so a list may
  // hold the lines of many lists, some appended to after their splice.
  std::vector<std::string> expected;
  TextList list;
  for (int outer = 0; outer < 4; ++outer) {
    TextList middle;
    for (int inner = 0; inner < 5; ++inner) {
      TextList part;
      for (int i = 0; i < (outer * 5 + inner) % 7 * 900; ++i) {
        expected.push_back(std::to_string(outer) + "." + std::to_string(inner) + "." + std::to_string(i));
        part.push_back(expected.back());
      }
      middle.Splice(std::move(part));
      expected.push_back("then " + std::to_string(inner));
      middle.push_back(expected.back());
    }
    list.Splice(std::move(middle));
  }
  ASSERT_EQ(list.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(list[i], expected[i]) << i;
  // Ranges that start and end anywhere, across the segments.
  for (std::size_t begin = 0; begin < expected.size(); begin += 977) {
    for (std::size_t end : {begin, begin + 1, begin + 2500, expected.size()}) {
      std::size_t i = begin;
      list.ForEachLine(begin, std::min(end, expected.size()), [&](std::string_view line) {
        ASSERT_EQ(line, expected[i]) << begin << " " << i;
        ++i;
      });
      EXPECT_EQ(i, std::max(begin, std::min(end, expected.size())));
    }
  }
  std::size_t seen = 0;
  list.ForEachLine([&](std::string_view line) { EXPECT_EQ(line, expected[seen++]); });
  EXPECT_EQ(seen, expected.size());
}

TEST(TextList, ListsThatDrawFromOnePoolLieOneAfterTheOther) {
  // As a thread's stretches do: each list draws from the pool, gives back what it left, and
  // is spliced into the run's list, which appends lines of its own in between.
  ChunkPool pool;
  TextList run(TextList::Reading::kWhole);
  std::string expected;
  for (int stretch = 0; stretch < 40; ++stretch) {
    TextList part(TextList::Reading::kWhole);
    part.DrawFrom(pool);
    for (int i = 0; i < 500 + stretch * 37; ++i) {
      const std::string row = std::to_string(stretch) + "," + std::to_string(i) + "\n";
      part.push_back(row);
      expected += row;
    }
    if (stretch == 7) {
      const std::string longest(TextList::kLongLine + 5, 'y');  // a chunk of its own, no pool's
      part.push_back(longest);
      expected += longest;
    }
    part.ReturnRoom();
    run.Splice(std::move(part));
    run.push_back("joined\n");
    expected += "joined\n";
  }
  std::string text;
  run.ForEachRun([&](std::string_view piece) { text.append(piece); });
  EXPECT_EQ(text, expected);
  EXPECT_THROW(run[0], std::logic_error);
}

TEST(TextList, APooledListSplicedByLineKeepsEveryLine) {
  ChunkPool pool;
  TextList run;
  std::vector<std::string> expected;
  for (int stretch = 0; stretch < 5; ++stretch) {
    TextList part;
    part.DrawFrom(pool);
    for (int i = 0; i < 3000; ++i) {
      expected.push_back(std::to_string(stretch) + "." + std::to_string(i));
      part.push_back(expected.back());
    }
    part.ReturnRoom();
    run.Splice(std::move(part));
  }
  EXPECT_TRUE(run == expected);
  // What a list gave back is where the next one goes on.
  for (std::size_t first : {3000u, 6000u, 9000u, 12000u}) {
    EXPECT_EQ(run[first].data(), run[first - 1].data() + run[first - 1].size()) << first;
  }
}

}  // namespace
}  // namespace calltab
