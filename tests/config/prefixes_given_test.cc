#include "config/prefixes_given.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/random_picks.h"

namespace calltab {
namespace {

class PrefixMaker : testing::RandomPicks {
 public:
  explicit PrefixMaker(unsigned seed) : RandomPicks(seed) {}
  /// Texts of a few characters, so that many repeat; some longer than the field, whose first
  /// 17 characters are what counts, and some with spaces around them.
  std::string Make() {
    static constexpr std::string_view kChars = "0123456789-";
    std::string text(static_cast<std::size_t>(Pick(0, 2)), ' ');
    for (int n = Pick(1, Pick(0, 9) == 0 ? 20 : 4); n > 0; --n) text += kChars[static_cast<std::size_t>(Pick(0, 10))];
    return text + std::string(static_cast<std::size_t>(Pick(0, 2)), ' ');
  }
};

// The entry-by-entry rule: the last entry before that gave the same trimmed prefix.
TEST(PrefixesGiven, GivesTheLastEntryOfTheSamePrefix) {
  PrefixMaker maker(5);
  for (int table = 0; table < 20; ++table) {
    std::vector<PrefixEntry> entries;
    std::map<std::string, std::size_t, std::less<>> lastGiven;
    PrefixesGiven given;
    int repeated = 0;
    for (std::size_t i = 0; i < 5000; ++i) {  // the table grows several times
      StoreField(maker.Make(), entries.emplace_back().Prefix);
      const std::string prefix(TrimSpaces(FetchField(entries[i].Prefix)));
      const auto before = lastGiven.find(prefix);
      const std::optional<std::size_t> expected =
          before == lastGiven.end() ? std::nullopt : std::optional<std::size_t>(before->second);
      ASSERT_EQ(given.Give(entries, i), expected) << "entry " << i << " \"" << prefix << "\"";
      repeated += expected.has_value();
      lastGiven[prefix] = i;
    }
    EXPECT_GT(repeated, 2000);  // most texts of up to four characters come again
    EXPECT_GT(lastGiven.size(), 1000u);
  }
}

}  // namespace
}  // namespace calltab
