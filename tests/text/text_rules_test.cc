/*
 * Checks the rules for splitting, cutting, reading and writing text against exact expected values.
 * Words and character positions count from one. Failures are checked through ErrorOf, which yields
 * the raised error's number: 5 for a bad count or start, 6 for a value outside the range of its
 * type. Most tests are tables of cases; the one on LineWords takes SplitWords and UpperCase,
 * tested on their own here, as its reference. The tests share no state, but several reuse one word
 * list on purpose, to show that nothing of an earlier line is left in it.
 */
#include "text/text_rules.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/random_picks.h"
#include "support/test_host.h"

namespace calltab {
namespace {

using testing::ErrorOf;

TEST(SplitWords, SplitsAtRunsOfSpacesOnly) {
  TokenList tokens;
  EXPECT_EQ(SplitWords("  ZONE   LOCAL  ", tokens), 2);
  EXPECT_EQ(tokens[1], "ZONE");
  EXPECT_EQ(tokens[2], "LOCAL");
  EXPECT_EQ(SplitWords("A\tB", tokens), 1);
  EXPECT_EQ(tokens[1], "A\tB");
  EXPECT_EQ(SplitWords("   ", tokens), 0);
  EXPECT_EQ(SplitWords("", tokens), 0);
}

TEST(SplitWords, EntriesPastTheLastWordAreEmptyAfterALongerSplit) {
  TokenList tokens;
  SplitWords("ONE TWO THREE FOUR FIVE", tokens);
  EXPECT_EQ(SplitWords("ONE", tokens), 1);
  // Words 2 to 5 were filled by the line before and must read as empty now; the entries from 6 on
  // were never filled, and reading them must be harmless too.
  for (int j = 2; j <= 100; ++j) EXPECT_EQ(tokens[j], "") << j;
}

TEST(SplitWords, KeepsEveryWordOfAVeryLongLine) {
  std::string line;
  for (int i = 0; i < 250; ++i) line += "W" + std::to_string(i) + " ";
  TokenList tokens;
  EXPECT_EQ(SplitWords(line, tokens), 250);
  // Words count from one and the names from zero, so entry 250 holds W249. The space after the
  // last word adds no empty word.
  EXPECT_EQ(tokens[250], "W249");
}

// The upper-cased words of a line split once, with the copy made only for a line that has a
// lower-case letter, are the words of the line upper-cased and then split, and its tab is
// noted as a search of the line finds it: on random lines of spaces, tabs, letters of both
// cases and other bytes, split one after another into the same list.
TEST(LineWords, UpperCasedWordsAreThoseOfTheLineUpperCasedThenSplit) {
  testing::RandomPicks random(26);
  // The brace and the backquote are the neighbours of z and a in ASCII, so a letter range that is
  // one too wide shows up. The space stands twice to be picked more often.
  static constexpr std::string_view kBytes = " \t aZz09;-\r\x1a\xe4{`";
  LineWords words;
  for (int i = 0; i < 3000; ++i) {
    std::string line;
    for (int n = random.Pick(0, 30); n > 0; --n) {
      line += kBytes[static_cast<std::size_t>(random.Pick(0, kBytes.size() - 1))];
    }
    TokenList plain;
    SplitWords(UpperCase(line), plain);
    EXPECT_EQ(words.SplitUpperCased(line), plain.count()) << line;
    // Entry 0 and the entry just past the last word are compared as well, so both lists must agree
    // outside their words.
    for (std::int64_t k = 0; k <= plain.count() + 1; ++k) EXPECT_EQ(words[k], plain[k]) << line << " word " << k;
    EXPECT_EQ(words.HasTab(), line.find('\t') != std::string::npos) << line;
    EXPECT_EQ(words.text(), UpperCase(line)) << line;
    if (HasFailure()) FAIL() << "line " << i;
  }
}

TEST(TextRules, WordsBetweenJoinTheWordsThereAreWithOneSpace) {
  LineWords words;
  // The path holds a space, so the line has three words. The double space after the first word
  // comes back as one when the words are joined.
  words.Split("LOGFILE  C:\\MY LOGS\\FD.LOG");
  struct Case {
    std::int64_t from, to;
    std::string_view phrase;
  } cases[] = {{1, 1, "LOGFILE"}, {2, 3, "C:\\MY LOGS\\FD.LOG"}, {1, 9, "LOGFILE C:\\MY LOGS\\FD.LOG"},
               {4, 9, ""}, {3, 2, ""}};
  for (const Case& c : cases) EXPECT_EQ(WordsBetween(words, c.from, c.to), c.phrase) << c.from << " to " << c.to;
}

TEST(TextRules, WrittenWithDigitsOnly) {
  for (const char* digits : {"0", "00", "2026", "0123456789"}) EXPECT_TRUE(WrittenWithDigits(digits)) << digits;
  for (const char* other : {"", "1E3", "-1", "+1", " 1", "1.", "X1", "1\t"}) EXPECT_FALSE(WrittenWithDigits(other)) << other;
}

// Halves go to the even neighbour: 2.5 gives 2, but 3.5 gives 4. Rounding comes before the range
// check, so -32768.4 still fits 16 bits.
TEST(IntegerValue, TheLeadingNumberRoundedToItsInteger) {
  struct Case {
    std::string_view word;
    std::int16_t value;
  } cases[] = {{"2.5", 2}, {"3.5", 4}, {"-1", -1}, {"4S", 4}, {"X", 0}, {"", 0}, {"32767", 32767}, {"-32768.4", -32768}};
  for (const Case& c : cases) EXPECT_EQ(IntegerValue<std::int16_t>(c.word), c.value) << c.word;
  for (const char* large : {"32768", "-32769", "1E999"}) {
    EXPECT_EQ(ErrorOf([&] { IntegerValue<std::int16_t>(large); }), 6) << large;
  }
  EXPECT_EQ(IntegerValue<std::int32_t>("3000000"), 3000000);
}

TEST(TextRules, TrimAndUpperCase) {
  EXPECT_EQ(TrimSpaces("  a b  "), "a b");
  EXPECT_EQ(TrimSpaces("\t x "), "\t x");
  EXPECT_EQ(TrimSpaces("    "), "");
  EXPECT_EQ(UpperCase("abz{AZ\xe4"), "ABZ{AZ\xe4");
}

// An empty pattern is found at position 1, except in an empty text, where the result is 0 as for a
// pattern that is not there.
TEST(TextRules, FindText) {
  struct Case {
    std::string_view text, pattern;
    std::int64_t position;
  } cases[] = {{"ABC", "", 1}, {"", "", 0}, {"", "A", 0}, {"ABCABC", "C", 3}, {"ABC", "D", 0},
               {"ABC", "ABCD", 0}};
  for (const Case& c : cases) EXPECT_EQ(FindText(c.text, c.pattern), c.position) << c.text;
}

TEST(TextRules, SubstringsCutAtTheEnds) {
  EXPECT_EQ(LeftText("ABCDE", 2), "AB");
  EXPECT_EQ(LeftText("ABC", 9), "ABC");
  EXPECT_EQ(LeftText("ABC", 0), "");
  EXPECT_EQ(RightText("ABCDE", 2), "DE");
  EXPECT_EQ(RightText("ABC", 9), "ABC");
  EXPECT_EQ(MidText("ABCDE", 2, 3), "BCD");
  EXPECT_EQ(MidText("ABCDE", 4, 9), "DE");
  EXPECT_EQ(MidText("ABCDE", 9, 2), "");
}

// Position 0 is an error because positions count from one, whereas a start past the end just gives
// an empty text.
TEST(TextRules, BadCountsAndStartsRaiseFive) {
  std::function<void()> cases[] = {
      [] { LeftText("ABC", -1); },
      [] { RightText("ABC", -1); },
      [] { MidText("ABC", 0, 1); },
      [] { MidText("ABC", 1, -1); },
  };
  for (auto& action : cases) EXPECT_EQ(ErrorOf(action), 5);
}

// Spaces inside a number are skipped, so "1 2" reads as 12, while a zero byte ends it. The cases
// with zero bytes give their length, since a view made from a plain literal would stop at the
// first one.
TEST(NumericValue, ReadsTheLeadingNumber) {
  struct Case {
    std::string_view text;
    double value;
  } cases[] = {
      {"28800", 28800}, {"0.23", 0.23},   {".5", 0.5},      {"-4", -4},       {"1E3", 1000},
      {"12:30", 12},    {"10.", 10},      {"", 0},          {"X", 0},         {"ABC", 0},
      {"-", 0},         {".", 0},         {"0", 0},         {"1 2", 12},      {"- 5", -5},
      {"1E", 1},        {"2e2", 200},     {"3.5.1", 3.5},   {"12:34:56", 12}, {"1D2", 100},
      {"  \t\r\n7", 7}, {"+8", 8},        {"1e-2", 0.01},   {"5X", 5},        {"1 E 3", 1000},
      {"00012", 12},    {"0.000123", 0.000123},             {"1E-400", 0},    {std::string_view("7\0" "9", 3), 7},
      {std::string_view(" \0" "5", 3), 0}, {std::string_view("1 \0" "2", 4), 1}, {std::string_view("1e\0" "3", 4), 1},
      {std::string_view("1.\0" "5", 4), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(NumericValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumericValue, KeepsEighteenSignificantDigits) {
  EXPECT_EQ(NumericValue("123456789012345678999"), 123456789012345678000.0);
  EXPECT_EQ(NumericValue("0.00123456789012345678999"), 0.00123456789012345678);
  // Only 255 characters are examined: the digit after them does not count.
  std::string longNumber = "1" + std::string(254, '0') + "5";
  // The 1 and its 254 zeros fill the 255 characters; counting the 5 as well would make the value
  // about ten times larger.
  EXPECT_EQ(NumericValue(longNumber), 1e254);
}

TEST(NumericValue, MagnitudeBeyondTheDoubleRangeRaisesSix) {
  EXPECT_EQ(ErrorOf([] { NumericValue("1E309"); }), 6);
  EXPECT_EQ(ErrorOf([] { NumericValue("-2E308"); }), 6);
  EXPECT_EQ(NumericValue("1.7E308"), 1.7e308);
}

TEST(IntegerText, SignPositionAndDigits) {
  EXPECT_EQ(IntegerText(5), " 5");
  EXPECT_EQ(IntegerText(0), " 0");
  EXPECT_EQ(IntegerText(-12), "-12");
  EXPECT_EQ(IntegerText(-32768), "-32768");
  EXPECT_EQ(NumberLine(76), " 76 ");
}

TEST(RoundToInteger, HalvesGoToEven) {
  struct Case {
    long double value;
    std::int32_t result;
  } cases[] = {{0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {3.5L, 4}, {-2.5L, -2}, {32767.4L, 32767},
               {-32768.5L, -32768}, {2.7L, 3}, {-0.4L, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(RoundToInteger<std::int16_t>(c.value), c.result) << static_cast<double>(c.value);
  }
  EXPECT_EQ(RoundToInteger<std::int32_t>(2147483647.4L), 2147483647);
  EXPECT_EQ(RoundToInteger<std::int32_t>(32934.5L), 32934);
}

TEST(RoundToInteger, OutOfRangeRaisesSix) {
  // 32767.5 lies halfway and goes to the even 32768, one too many for 16 bits.
  EXPECT_EQ(ErrorOf([] { RoundToInteger<std::int16_t>(32767.5L); }), 6);
  EXPECT_EQ(ErrorOf([] { RoundToInteger<std::int16_t>(-32769.0L); }), 6);
  EXPECT_EQ(ErrorOf([] { RoundToInteger<std::int32_t>(2147483647.5L); }), 6);
  // A NaN compares false with every bound, so a check that only looks for values too low or too
  // high would let it through.
  EXPECT_EQ(ErrorOf([] { RoundToInteger<std::int32_t>(NAN); }), 6);
}

// The last long double below 2^63 rounds (halves to even) to 2^63 itself: out of range, while
// its floor is the largest 64-bit value. The conversion would give the smallest one for both.
TEST(RoundToInteger, TheEdgeOfSixtyFourBitsRaisesSixAndItsFloorFits) {
  // This needs a long double with a 64-bit significand, whose steps just below 2^63 are 0.5. In a
  // 53-bit one the difference would round back to 2^63, and the floor below would raise 6.
  const long double edge = 0x1p63L - 0.5L;
  EXPECT_EQ(ErrorOf([edge] { RoundToInteger<std::int64_t>(edge); }), 6);
  EXPECT_EQ(FloorToInteger<std::int64_t>(edge), INT64_MAX);
  EXPECT_EQ(FloorToInteger<std::int64_t>(edge - 0.5L), INT64_MAX);
  EXPECT_EQ(FloorToInteger<std::int64_t>(-2.5L), -3);
  EXPECT_EQ(FloorToInteger<std::int64_t>(2.5L), 2);
  EXPECT_EQ(ErrorOf([] { FloorToInteger<std::int64_t>(0x1p63L); }), 6);
  EXPECT_EQ(ErrorOf([] { FloorToInteger<std::int16_t>(32768.0L); }), 6);
}

TEST(FixedField, CutsPadsAndStartsAsZeroBytes) {
  FixedField<13> field;
  EXPECT_EQ(FetchField(field), std::string(13, '\0'));
  StoreField("ABCDEFGHIJKLMNOP", field);
  EXPECT_EQ(FetchField(field), "ABCDEFGHIJKLM");
  StoreField("AB", field);
  EXPECT_EQ(FetchField(field), "AB" + std::string(11, ' '));
  // Only spaces are trimmed, so a field never stored to keeps its zero bytes and differs from one
  // stored as blank.
  EXPECT_EQ(TrimSpaces(FetchField(FixedField<3>{})), std::string(3, '\0'));
}

}  // namespace
}  // namespace calltab
