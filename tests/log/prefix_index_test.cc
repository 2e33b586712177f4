#include "log/prefix_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/configuration.h"
#include "log/frontdoor_log.h"
#include "support/prefix_tables.h"
#include "support/random_picks.h"
#include "support/test_host.h"

namespace calltab {
namespace {

PrefixEntry Entry(std::string_view prefix, std::string_view zone = "ZONE") {
  PrefixEntry entry;
  StoreField(prefix, entry.Prefix);
  StoreField(zone, entry.ZoneName);
  return entry;
}

/// The plain rule, entry by entry: the last whose trimmed prefix occurs first at column 20 or
/// 21 of the dial line.
const PrefixEntry* PlainRule(const PrefixTable& table, std::string_view dialLine) {
  const PrefixEntry* found = nullptr;
  for (const PrefixEntry& entry : table) {
    const std::int64_t at = FindText(dialLine, TrimSpaces(FetchField(entry.Prefix)));
    if (at == 20 || at == 21) found = &entry;
  }
  return found;
}

/// The table position of an entry found, -1 for none: what a failure shows.
std::ptrdiff_t Position(const PrefixTable& table, const PrefixEntry* entry) {
  return entry == nullptr ? -1 : entry - table.data();
}

// "~ 14:02:33  Phone +" is 19 characters: the number begins at column 20.
constexpr std::string_view kHead = "~ 14:02:33  Phone +";

TEST(PrefixIndex, FindsTheEntryThePlainRuleFinds) {
  struct Case {
    const char* what;
    std::vector<std::string_view> prefixes;
    std::string dialLine;
    int expected;  // the table position, -1 for none
  } cases[] = {
      {"the worked example", {"99-555"}, std::string(kHead) + "99-555-0100", 0},
      {"at column 21", {"99-555"}, "~ 14:02:33  Phone  +99-555-0100", 0},
      {"at column 19", {"99-555"}, "~ 14:02:33  Phone 99-555-0100", -1},
      {"at column 22", {"99-555"}, "~ 14:02:33  Phone    99-555-0100", -1},
      {"first at 5, again at 20", {"14"}, std::string(kHead) + "14-555", -1},
      {"first at 20, again later", {"55"}, std::string(kHead) + "55-55", 0},
      {"at 20 and at 21", {"99"}, std::string(kHead) + "999", 0},
      {"the later of two wins, though shorter", {"99-555", "99"}, std::string(kHead) + "99-555-0100", 1},
      {"the later of two wins, though longer", {"99", "99-555"}, std::string(kHead) + "99-555-0100", 1},
      {"the later of two wins, at the other column", {"9-5", "99"}, std::string(kHead) + "99-5", 1},
      {"one at 20, a later at 21", {"99", "9-"}, std::string(kHead) + "99-5", 1},
      {"a later one that occurs before does not", {"33-5", "33"}, std::string(kHead) + "33-5", 0},
      {"the same prefix in two zones: the later", {"99", "98", "99"}, std::string(kHead) + "99-5", 2},
      {"the same prefix, the earlier entry last seen", {"99", "99", "98"}, std::string(kHead) + "99-5", 1},
      {"an empty prefix never qualifies", {"", "   "}, std::string(kHead) + "99", -1},
      {"spaces around a prefix are trimmed", {"  99  "}, std::string(kHead) + "99-5", 0},
      {"a prefix with a space inside", {"99 5"}, std::string(kHead) + "99 5", 0},
      {"a prefix longer than its field is cut to 17", {"12345678901234567890"}, std::string(kHead) + "12345678901234567xyz", 0},
      {"a line that ends inside the prefix", {"99-555"}, std::string(kHead) + "99-5", -1},
      {"a line that ends before column 20", {"99"}, "~ 14:02:33  Phone", -1},
      {"an empty line", {"99"}, "", -1},
      {"bytes above 127", {"\xe4\x80", "\xe4"}, std::string(kHead) + "\xe4\x80", 1},
  };
  // Each case alone, and after 20 prefixes that occur in no line.
  for (const int fillers : {0, 20}) {
    for (const Case& c : cases) {
      PrefixTable table;
      for (int i = 0; i < fillers; ++i) table.push_back(Entry("#" + std::to_string(i)));
      for (std::string_view prefix : c.prefixes) table.push_back(Entry(prefix));
      const testing::DialIndex index(table);
      const int expected = c.expected < 0 ? -1 : fillers + c.expected;
      EXPECT_EQ(Position(table, index.Find(c.dialLine)), expected) << c.what << ", " << fillers << " before";
      EXPECT_EQ(Position(table, PlainRule(table, c.dialLine)), expected) << c.what << " (the plain rule)";
    }
  }
}

TEST(PrefixIndex, AnEmptyTableFindsNothing) {
  const PrefixTable table;
  EXPECT_EQ(testing::DialIndex(table).Find(std::string(kHead) + "99"), nullptr);
}

TEST(PrefixIndex, AFieldNeverWrittenIsSeventeenZeroBytes) {
  PrefixTable table = {PrefixEntry{}, Entry("99")};
    const testing::DialIndex index(table);
  EXPECT_EQ(Position(table, index.Find(std::string(kHead) + std::string(17, '\0'))), 0);
  EXPECT_EQ(Position(table, index.Find(std::string(kHead) + std::string(16, '\0'))), -1);
}

/// Prefixes and dial lines made of a few characters, so that prefixes overlap, repeat, occur
/// before the zone columns and stand at them often.
class Maker : public testing::RandomPicks {
 public:
  explicit Maker(unsigned seed) : RandomPicks(seed) {}

  std::string Text(int low, int high) {
    static constexpr std::string_view kChars = "99985-- +";
    std::string text;
    for (int n = Pick(low, high); n > 0; --n) text += kChars[static_cast<std::size_t>(Pick(0, kChars.size() - 1))];
    return text;
  }
  /// A table of up to 40 entries: new texts (some longer than the field, some empty or padded
  /// with spaces) and texts already given, in another zone or the same.
  PrefixTable Table() {
    PrefixTable table;
    for (int n = Pick(0, 40); n > 0; --n) {
      const int kind = Pick(0, 9);
      if (kind < 2 && !table.empty()) {
        table.push_back(table[static_cast<std::size_t>(Pick(0, static_cast<int>(table.size()) - 1))]);
        StoreField(Pick(0, 1) ? "A" : "B", table.back().ZoneName);
      } else if (kind == 2) {
        table.push_back(Entry(std::string(static_cast<std::size_t>(Pick(0, 3)), ' ') + Text(1, 4) + "  "));
      } else {
        table.push_back(Entry(Text(0, kind == 3 ? 20 : 5)));
      }
    }
    return table;
  }
  /// A dial line: a head of 17 to 21 characters, often one of the table's prefixes, and a tail.
  std::string DialLine(const PrefixTable& table) {
    std::string line = Text(17, 21);
    if (!table.empty() && Pick(0, 3) > 0) {
      const PrefixEntry& entry = table[static_cast<std::size_t>(Pick(0, static_cast<int>(table.size()) - 1))];
      line += TrimSpaces(FetchField(entry.Prefix));
    }
    return line + Text(0, 20);
  }
};

TEST(PrefixIndex, RandomTablesGiveThePlainRule) {
  Maker maker(19);
  // How often each part of the rule decided: a line with an entry found; more than one entry
  // qualifying; an entry standing at a zone column but found before them, and of those, one
  // later than the entry found, and one whose earlier occurrence runs into the column; an entry
  // found that stands at one zone column and not at the other.
  int found = 0, laterWon = 0, earlierOccurrence = 0, laterRefused = 0, overlapping = 0, oneColumn = 0;
  for (int t = 0; t < 3000; ++t) {
    const PrefixTable table = maker.Table();
    const testing::DialIndex index(table);
    for (int l = 0; l < 100; ++l) {
      const std::string line = maker.DialLine(table);
      const PrefixEntry* expected = PlainRule(table, line);
      ASSERT_EQ(Position(table, index.Find(line)), Position(table, expected)) << "line \"" << line << "\" table " << t;
      int qualifying = 0;
      for (const PrefixEntry& entry : table) {
        const std::string_view prefix = TrimSpaces(FetchField(entry.Prefix));
        const std::int64_t first = FindText(line, prefix);
        if (first == 20 || first == 21) ++qualifying;
        const auto standsAt = [&](std::size_t offset) {
          return line.size() > offset && std::string_view(line).substr(offset).starts_with(prefix);
        };
        if (prefix.empty() || !(standsAt(19) || standsAt(20))) continue;
        if (&entry == expected && standsAt(19) != standsAt(20)) ++oneColumn;
        if (first >= 20) continue;
        // Standing at a zone column, but first found before them: refused.
        ++earlierOccurrence;
        laterRefused += Position(table, &entry) > Position(table, expected);
        overlapping += first - 1 + static_cast<std::int64_t>(prefix.size()) > 19;
      }
      found += expected != nullptr;
      laterWon += qualifying > 1;
    }
  }
  EXPECT_GT(found, 30000);
  EXPECT_GT(laterWon, 10000);
  EXPECT_GT(earlierOccurrence, 100000);
  EXPECT_GT(laterRefused, 100000);
  EXPECT_GT(overlapping, 2000);
  EXPECT_GT(oneColumn, 20000);
}

/// The index that a run uses, from the trie grown while CALLTAB.CFG is read, finds what the
/// plain rule finds in the table read.
TEST(PrefixIndex, RandomTablesReadFromTheFileGiveThePlainRule) {
  testing::ScopedTempDir dir;
  Maker maker(20);
  for (int t = 0; t < 300; ++t) {
    std::string file = "TIC 1\n";
    for (int block = maker.Pick(1, 4); block > 0; --block) {
      file += maker.Pick(0, 1) ? "ZONE A\n" : "ZONE B\n";
      for (int n = maker.Pick(0, 12); n > 0; --n) {
        std::string prefix = maker.Text(1, maker.Pick(0, 5) == 0 ? 20 : 5);
        std::erase(prefix, ' ');
        file += "NUM " + (prefix.empty() ? std::string("9") : prefix) + "\n";
      }
      file += "END\n";
    }
    testing::WriteFile("CALLTAB.CFG", file);
    host::PosixFileSystem files;
    Warnings warnings;
    const ConfigSettings read = ReadConfiguration(files.OpenForReading(kConfigFileName), warnings);
    const PrefixIndex index(read.Prefixes, read.PrefixNodes, kZoneStarts);
    for (int l = 0; l < 100; ++l) {
      const std::string line = maker.DialLine(read.Prefixes);
      ASSERT_EQ(Position(read.Prefixes, index.Find(line)), Position(read.Prefixes, PlainRule(read.Prefixes, line)))
          << "line \"" << line << "\" file\n" << file;
    }
  }
}

}  // namespace
}  // namespace calltab
