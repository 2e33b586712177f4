/*
 * Checks which configured prefixes draw a warning that they can match no call, and that the
 * warning is true of the real lookup. Each test builds its configuration from a plain list of
 * prefixes; one half compares the warning texts in full, the other runs a dial line through the
 * prefix index built from the same kind of configuration.
 */
#include "log/unmatched_prefixes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log/frontdoor_log.h"
#include "log/prefix_index.h"

namespace calltab {
namespace {

ConfigSettings WithPrefixes(const std::vector<std::string>& prefixes) {
  ConfigSettings config;
  std::int64_t line = 10;
  for (const std::string& prefix : prefixes) {
    PrefixEntry& entry = config.Prefixes.emplace_back();
    StoreField(prefix, entry.Prefix);
    StoreField("A", entry.ZoneName);
    entry.Line = line++;
    // The node stores the entry's position in Prefixes, so the entry must be appended first. An
    // empty prefix keeps its entry and line number but gets no node.
    if (!prefix.empty()) config.PrefixNodes.Add(prefix, static_cast<std::int32_t>(config.Prefixes.size() - 1));
  }
  return config;
}

std::vector<std::string> WarningsOf(const std::vector<std::string>& prefixes) {
  Warnings warnings;
  WarnOfUnmatchedPrefixes(WithPrefixes(prefixes), warnings);
  return warnings.lines();
}

TEST(UnmatchedPrefixes, APrefixWithACharacterNoNumberHoldsIsNamedAtItsLine) {
  // The last two fill the field, which then has no padding to end the prefix.
  EXPECT_EQ(WarningsOf({"49-89", "+49-89", "49", "0049A", "49,1", "49\t1", "", "0123456789-", "1234567890123456-",
                        "1234567890123456A"}),
            (std::vector<std::string>{
                "CALLTAB.CFG line 11: the prefix +49-89 holds \"+\", which no number of a dial line holds after its "
                "\"+\" (digits and \"-\" only): it matches no call",
                "CALLTAB.CFG line 13: the prefix 0049A holds \"A\", which no number of a dial line holds after its "
                "\"+\" (digits and \"-\" only): it matches no call",
                "CALLTAB.CFG line 14: the prefix 49,1 holds \",\", which no number of a dial line holds after its "
                "\"+\" (digits and \"-\" only): it matches no call",
                "CALLTAB.CFG line 15: the prefix 49\t1 holds the byte 0x09, which no number of a dial line holds after "
                "its \"+\" (digits and \"-\" only): it matches no call",
                "CALLTAB.CFG line 19: the prefix 1234567890123456A holds \"A\", which no number of a dial line holds "
                "after its \"+\" (digits and \"-\" only): it matches no call"}));
}

// What the warning says holds: a prefix of the number's characters matches the dial line that
// writes it, and the same prefix with "+" before it, as the dial line writes it, matches none.
TEST(UnmatchedPrefixes, ThePlusOfTheDialLineIsNoPartOfAPrefix) {
  const ConfigSettings config = WithPrefixes({"+99-555", "99-555"});
  const PrefixIndex index(config.Prefixes, config.PrefixNodes, kZoneStarts);
  const PrefixEntry* found = index.Find("~ 14:02:33  Phone +99-555-0100");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Line, 11);
  // Alone in its configuration, the plus form cannot merely be losing to a better match.
  const ConfigSettings plusOnly = WithPrefixes({"+99-555"});
  EXPECT_EQ(PrefixIndex(plusOnly.Prefixes, plusOnly.PrefixNodes, kZoneStarts).Find("~ 14:02:33  Phone +99-555-0100"),
            nullptr);
}

}  // namespace
}  // namespace calltab
