#include "log/line_classes.h"

#include <gtest/gtest.h>

#include "log/prefix_index.h"
#include "support/random_picks.h"

namespace calltab {
namespace {

/// Lines made of the few characters that the class tests look for, at the columns where they
/// look first, so that near misses are common.
class LineMaker : testing::RandomPicks {
 public:
  explicit LineMaker(unsigned seed) : RandomPicks(seed) {}
  std::string Make() {
    static constexpr std::string_view kPieces[] = {"~", "$", "-", "----------", " ", "Phone", "Pho",
                                                   "To", "T", "Sent", "Sen", "Rcvd", "Rc", "99", "9",
                                                   "+", "x", "12:00:00"};
    std::string line;
    for (int n = Pick(0, 9); n > 0; --n) line += kPieces[Pick(0, std::size(kPieces) - 1)];
    return line;
  }
};

// The class tests look at column 13 first; the rule they stand for is plain.
TEST(LineClasses, FastTestsGiveThePlainRule) {
  LineMaker maker(7);
  for (int i = 0; i < 200000; ++i) {
    const std::string line = maker.Make();
    EXPECT_EQ(IsDateLine(line), line.substr(0, 10) == "----------") << line;
    EXPECT_EQ(IsDialLine(line), !line.empty() && line[0] == '~' && FindText(line, "Phone") != 0) << line;
    EXPECT_EQ(IsChargeLine(line), !line.empty() && line[0] == '$' && FindText(line, "To") != 0) << line;
    EXPECT_EQ(IsFileLine(line, "Sent"), FindText(line, "Sent") == 13) << line;
    EXPECT_EQ(IsFileLine(line, "Rcvd"), FindText(line, "Rcvd") == 13) << line;
    for (std::string_view prefix : {"99", "9", "+99", "Phone", "99-"}) {
      const std::int64_t at = FindText(line, prefix);
      EXPECT_EQ(PrefixAtZoneColumns(line, prefix), at == 20 || at == 21) << line << " / " << prefix;
    }
  }
}

TEST(LineClasses, ColumnsOfTheWorkedExample) {
  EXPECT_TRUE(IsDialLine("~ 14:02:33  Phone +99-555-0100"));
  EXPECT_TRUE(IsChargeLine("$ 14:05:12  To 99-555-0100, 2:37, done"));
  EXPECT_TRUE(IsFileLine("+ 14:02:40  Sent C:\\OUT\\X.PKT", "Sent"));
  EXPECT_FALSE(IsFileLine("+ 14:02:40 SentSent C:\\OUT\\X.PKT", "Sent"));  // the first is at 12
  EXPECT_TRUE(PrefixAtZoneColumns("~ 14:02:33  Phone +99-555-0100", "99-555"));
  EXPECT_FALSE(PrefixAtZoneColumns("~ 14:02:33  Phone +99-555-0100", ""));
}

}  // namespace
}  // namespace calltab
