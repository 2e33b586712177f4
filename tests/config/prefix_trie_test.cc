#include "config/prefix_trie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "support/random_picks.h"

namespace calltab {
namespace {

/// The node that a text spells, walked down from the root; kNone when it has none.
std::uint32_t NodeOf(const PrefixTrie& trie, std::string_view text) {
  std::uint32_t node = 0;
  for (char c : text) {
    node = trie.Child(node, static_cast<unsigned char>(c));
    if (node == PrefixTrie::kNone) break;
  }
  return node;
}

/// The trie against the plain rule, a map from each prefix to its latest entry: every text
/// that begins a prefix has a node, with the entry of its own prefix and the latest of those
/// it begins, and its children are the characters that follow it in some prefix; any other
/// text has none.
void ExpectThePlainRule(const PrefixTrie& trie, const std::map<std::string, std::int32_t>& latest,
                        std::string_view alphabet) {
  std::map<std::string, std::int32_t> below;    // each text that begins a prefix: the latest entry at or under it
  std::map<std::string, std::set<char>> next;  // and the characters after it
  for (const auto& [prefix, entry] : latest) {
    for (std::size_t n = 0; n <= prefix.size(); ++n) {
      const std::string head = prefix.substr(0, n);
      below[head] = std::max(below.contains(head) ? below[head] : -1, entry);
      if (n < prefix.size()) next[head].insert(prefix[n]);
    }
  }
  for (const auto& [head, entry] : below) {
    const std::uint32_t node = NodeOf(trie, head);
    ASSERT_NE(node, PrefixTrie::kNone) << head;
    EXPECT_EQ(trie[node].entry, latest.contains(head) ? latest.at(head) : -1) << head;
    EXPECT_EQ(trie[node].latestBelow, entry) << head;
    ASSERT_EQ(trie[node].childCount, next[head].size()) << head;
    for (char c : alphabet) {
      const bool follows = next[head].contains(c);
      EXPECT_EQ(trie.Child(node, static_cast<unsigned char>(c)) != PrefixTrie::kNone, follows) << head << "+" << c;
    }
  }
}

TEST(PrefixTrie, RandomPrefixesGiveThePlainRule) {
  testing::RandomPicks random(19);
  std::string every;  // all 256 bytes: rows of every size, moved as they fill
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  int moved = 0;  // tables whose root row grew past the largest but one size
  for (const std::string_view alphabet : {std::string_view("49-"), std::string_view("0123456789-+"),
                                          std::string_view(every)}) {
    for (int table = 0; table < 20; ++table) {
      PrefixTrie trie;
      std::map<std::string, std::int32_t> latest;
      const int count = random.Pick(1, 3000);
      for (std::int32_t entry = 0; entry < count; ++entry) {
        std::string prefix;
        for (int n = random.Pick(1, 4); n > 0; --n) {
          prefix += alphabet[static_cast<std::size_t>(random.Pick(0, static_cast<int>(alphabet.size()) - 1))];
        }
        std::int32_t above = -1;
        for (std::size_t n = 1; n < prefix.size(); ++n) {
          const auto shorter = latest.find(prefix.substr(0, n));
          if (shorter != latest.end()) above = std::max(above, shorter->second);
        }
        const std::int32_t earlier = latest.contains(prefix) ? latest[prefix] : -1;
        const PrefixTrie::Added added = trie.Add(prefix, entry);
        latest[prefix] = entry;
        ASSERT_EQ(added.earlier, earlier) << prefix;
        ASSERT_EQ(added.latestAbove, above) << prefix;
        ASSERT_EQ(added.node, NodeOf(trie, prefix)) << prefix;
      }
      ExpectThePlainRule(trie, latest, alphabet);
      moved += trie[0].childCount > 183;
    }
  }
  EXPECT_GT(moved, 5);
}

}  // namespace
}  // namespace calltab
