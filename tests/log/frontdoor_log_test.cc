#include "log/frontdoor_log.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "support/prefix_tables.h"
#include "support/test_host.h"
#include "text/calendar.h"

namespace calltab {
namespace {

using testing::ErrorOf;

// Lines as the mailer writes them and near misses, with the classes each belongs to, as the
// log's columns define them: "----------" in columns 1 to 10; "~" in column 1 and "Phone"
// anywhere; "$" in column 1 and "To" anywhere; the first "Sent" or "Rcvd" in column 13.
TEST(LineClasses, EachLineGetsTheClassesOfItsColumns) {
  struct Case {
    std::string_view line;
    bool date, dial, charge, sent, received;
  } cases[] = {
      {"----------  Sun 01 Jan 90, FrontDoor 2.02; mailer started", true, false, false, false, false},
      {"----------", true, false, false, false, false},
      {"---------- ", true, false, false, false, false},
      {"---------", false, false, false, false, false},              // nine dashes
      {" ----------  Sun 01 Jan 90,", false, false, false, false, false},  // from column 2
      {"-----=----  Sun 01 Jan 90,", false, false, false, false, false},
      {"+ 02:03:33  Dialing 99-555-0100 (try 3)", false, false, false, false, false},
      {"~ 02:03:33  Phone +99-555-0100", false, true, false, false, false},
      {"~Phone", false, true, false, false, false},
      {"~ 02:03:33  Dialled +99-555-0100, Phone", false, true, false, false, false},
      {"~ 02:03:33  PHONE +99-555-0100", false, false, false, false, false},
      {"~ 02:03:33  Phon +99-555-0100", false, false, false, false, false},
      {"+ 02:03:33  Phone +99-555-0100", false, false, false, false, false},
      {" ~ 02:03:33  Phone +99-555-0100", false, false, false, false, false},
      {"$ 02:03:33  To 99-555-0100, 15:08, done", false, false, true, false, false},
      {"$To", false, false, true, false, false},
      {"$ 02:03:33  Total 0:00, Tour", false, false, true, false, false},  // "To" inside a word
      {"$ 02:03:33  TO 99-555-0100, 15:08, done", false, false, false, false, false},
      {"$ 02:03:33  T o 99-555-0100, 15:08", false, false, false, false, false},
      {"= 02:03:33  To 99-555-0100, 15:08, done", false, false, false, false, false},
      {"* 02:03:33  Sent REPORT.TXT; 52369 bytes, 340 CPS", false, false, false, true, false},
      {"* 02:03:33  Rcvd ECHOMAIL.PKT; 749215 bytes, 1211 CPS", false, false, false, false, true},
      {"  02:03:33  SentX", false, false, false, true, false},
      {"* 02:03:33 Sent REPORT.TXT", false, false, false, false, false},   // column 12
      {"* 02:03:33   Sent REPORT.TXT", false, false, false, false, false}, // column 14
      {"* Sent:033  Sent REPORT.TXT", false, false, false, false, false},  // first at column 3
      {"* 02:03:33  sent REPORT.TXT", false, false, false, false, false},
      {"* 02:03:33  Sen", false, false, false, false, false},
      {"* 02:03:33  Rcvd Sent.TXT", false, false, false, false, true},
      {"  02:03:33  Session complete, 3 files", false, false, false, false, false},
      {"= 02:03:33  Remote: 2:280/779, The Sample BBS, Sysop Name", false, false, false, false, false},
      {"----------  Rcvd, x", true, false, false, false, true},
      {"~ 02:03:33  Sent Phone", false, true, false, true, false},
      {"$ 02:03:33  Rcvd To", false, false, true, false, true},
      {"", false, false, false, false, false},
      {"~ 14:02:33  phone +99", false, false, false, false, false},
      {" ~ Phone", false, false, false, false, false},
      {"$ 14:05:12  to 99", false, false, false, false, false},
      {"$ xTox", false, false, true, false, false},
      {"* 14:03:01  Rcvd B.ZIP", false, false, false, false, true},
      {"* 02:03:SentSent X", false, false, false, false, false},  // first at column 9
      {"* 02:03:RcvdRcvd X", false, false, false, false, false},
      {"* 02:03:RcvdSent X", false, false, false, true, false},
      {"* 02:03:SentRcvd X", false, false, false, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsDateLine(c.line), c.date) << c.line;
    EXPECT_EQ(IsDialLine(c.line), c.dial) << c.line;
    EXPECT_EQ(IsChargeLine(c.line), c.charge) << c.line;
    EXPECT_EQ(IsFileLine(c.line, "Sent"), c.sent) << c.line;
    EXPECT_EQ(IsFileLine(c.line, "Rcvd"), c.received) << c.line;
  }
}

// A word that ends with bytes it begins with can stand before column 13 overlapping itself
// there; the test looks for it at those columns too.
TEST(LineClasses, AWordThatEndsWithItsStartIsFoundOverlappingTheOneInColumnThirteen) {
  struct Case {
    std::string_view line;
    bool abab, aaaa;
  } cases[] = {
      {"0123456789ababab", false, false},  // "abab" first at column 11
      {"01234567890abab", false, false},   // too short
      {"01234567890babab", true, false},
      {"012345678aaaaaaa", false, false},  // "aaaa" first at column 10
      {"0123456789aaaaaa", false, false},
      {"01234567890aaaaa", false, false},
      {"0123456789abaaaa", false, true},
      {"01234567890baaaa", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsFileLine(c.line, "abab"), c.abab) << c.line;
    EXPECT_EQ(IsFileLine(c.line, "aaaa"), c.aaaa) << c.line;
  }
}

TEST(LineClasses, AFourDigitYearFillsColumnsTwentyFourToTwentySeven) {
  struct Case {
    std::string_view line;
    bool fourDigits;
  } cases[] = {
      {"----------  Tue 07 Apr 1992, x", true}, {"----------  Tue 07 Apr 92, x", false},
      {"----------  Tue 07 Apr 199", false},     {"----------  Tue 07 Apr 1992", true},
      {"----------  Tue 07 Apr  1992", false},   {"----------  Tue 07 Apr 19x2", false},
      {"----------  Tue 07 Apr 199x, x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HasFourDigitYear(c.line), c.fourDigits) << c.line;
}

TEST(LineClasses, AZonePrefixStandsFirstAtColumnTwentyOrTwentyOne) {
  struct Case {
    std::string_view line, prefix;
    bool zoned;
  } cases[] = {
      {"~ 14:02:33  Phone +99-555-0100", "99-555", true},    // column 20
      {"~ 14:02:33  Phone ++99-555-0100", "99-555", true},   // column 21
      {"~ 14:02:33  Phone 99-555-0100", "99-555", false},    // column 19
      {"~ 14:02:33  Phone +++99-555-0100", "99-555", false}, // column 22
      {"~ 14:02:33  Phone +14-555", "14", false},            // first in the clock
      {"~ 14:02:33  Phone +99-555-0100", "", false},
      {"~ 14:02:33  Phone +99", "99-555", false},            // the line ends inside it
  };
  for (const Case& c : cases) {
    PrefixEntry entry;
    StoreField(c.prefix, entry.Prefix);
    const PrefixTable table = {entry};
    EXPECT_EQ(testing::DialIndex(table).Find(c.line) != nullptr, c.zoned) << c.line << " / " << c.prefix;
  }
}

TEST(ReadCall, TheWorkedExampleGivesEveryField) {
  CurrentDateLine date;
  date.Assign("----------  Tue 07 Apr 92, mailer started");
  PrefixEntry region;
  StoreField("99-555", region.Prefix);
  const PrefixTable table = {PrefixEntry{}, region};
  const testing::DialIndex prefixes(table);
  CurrentDialLine dial(prefixes.index);
  dial.Assign("~ 14:02:33  Phone +99-555-0100");
  LoggedCall call;
  ReadCall(date, dial, "$ 14:05:12  To 99-555-0100,  2:37 , done", 10, call);
  EXPECT_EQ(call.date, &date.Record());
  EXPECT_EQ(call.date->text, "Tue 07 Apr 92");
  EXPECT_EQ(call.date->day, 33700);
  EXPECT_EQ(call.date->IsoDate(), "1992-04-07");
  EXPECT_EQ(call.date->Weekday(), "Tue");
  EXPECT_EQ(call.date->weekdayNumber, 2);
  EXPECT_EQ(call.startSecs, 14 * 3600 + 2 * 60 + 33 - 10);
  EXPECT_EQ(call.duration, "2:37");
  EXPECT_EQ(call.seconds, 157 + 10);
  EXPECT_EQ(call.clock, " 14:02:33");
  EXPECT_EQ(call.number, "99-555-0100");
  EXPECT_EQ(call.prefix, &table[1]);
  dial.Assign("~ 14:02:33  Phone +98-555-0100");  // another number, another zone
  ReadCall(date, dial, "$ 14:05:12  To 98-555-0100,  2:37 , done", 10, call);
  EXPECT_EQ(call.prefix, nullptr);
}

/// What ReadCall reads from a dial and a charge line under a date line with its comma: the
/// texts as copies, or the error it raises.
struct CallAsRead {
  int error = 0;
  std::string clock, number, duration;
  std::int32_t seconds = 0;
};

CallAsRead ReadOneCall(const std::string& dialLine, const std::string& chargeLine, std::int16_t delaySecs) {
  CurrentDateLine date;
  date.Assign("----------  Tue 07 Apr 92, mailer started");
  const PrefixTable table = {PrefixEntry{}};
  const testing::DialIndex prefixes(table);
  CurrentDialLine dial(prefixes.index);
  dial.Assign(dialLine);
  LoggedCall call;
  CallAsRead read;
  read.error = ErrorOf([&] { ReadCall(date, dial, chargeLine, delaySecs, call); });
  if (read.error == 0) {
    read = {0, std::string(call.clock), std::string(call.number), std::string(call.duration), call.seconds};
  }
  return read;
}

TEST(ReadCall, TheClockAndTheNumberAreCutFromTheDialLineAsItStands) {
  // The clock is columns 2 to 10, whatever they hold; the number is what follows the byte after
  // the first "Phone", trimmed, its leading "+" dropped; a line that ends before that byte has
  // no number, and its call raises 5.
  struct Case {
    std::string dial;
    std::string clock, number;  // empty clock: error 5
  } cases[] = {
      {"~ 14:02:33  Phone +99-555-0100", " 14:02:33", "99-555-0100"},
      {"~ 14:02:33  Phone99-555", " 14:02:33", "9-555"},
      {"~ 14:02:33  Phone  ++99-1 ", " 14:02:33", "99-1"},
      {"~ 14:02:33  Phone + 99", " 14:02:33", " 99"},
      {"~ 14:02:33  Phone ", " 14:02:33", ""},
      {"~Phone +97", "Phone +97", "97"},
      {"~ 1:2 Phone +97 Phone +98", " 1:2 Phon", "97 Phone +98"},
      {"~ 14:02:33  Phone", "", ""},
      {"~Phone", "", ""},
  };
  for (const Case& c : cases) {
    const CallAsRead read = ReadOneCall(c.dial, "$ 14:05:12  To 99, 2:37, done", 0);
    EXPECT_EQ(read.error, c.clock.empty() ? 5 : 0) << c.dial;
    EXPECT_EQ(read.clock, c.clock) << c.dial;
    EXPECT_EQ(read.number, c.number) << c.dial;
  }
}

TEST(ReadCall, TheDurationIsTheFieldBetweenTheFirstTwoCommasTrimmed) {
  struct Case {
    std::string charge;
    std::string duration;  // empty: error 5
    std::int32_t seconds;
  } cases[] = {
      {"$ 14:05:12  To 99-555-0100, 15:08, done", "15:08", 908 + 10},
      {"$ 14:05:12  To 99,15:08,", "15:08", 908 + 10},
      {"$ 14:05:12  To 99,   1:02:03  , done, 9:99", "1:02:03", 3723 + 10},
      {"$ 14:05, 2:37, To 99, done", "2:37", 157 + 10},  // the first comma stands before "To"
      {"$ 14:05:12  To 99,\t2:37 , done", "\t2:37", 157 + 10},
      {"$ 14:05:12  To 99, 2 : 37 , done", "2 : 37", 2 * 3600 + 37 + 10},  // read as "h:?:ss"
      {"$ 14:05:12  To 99, 2:37 done", "", 0},
      {"$ 14:05:12  To 99 2:37 done", "", 0},
  };
  for (const Case& c : cases) {
    const CallAsRead read = ReadOneCall("~ 14:02:33  Phone +99-555-0100", c.charge, 10);
    EXPECT_EQ(read.error, c.duration.empty() ? 5 : 0) << c.charge;
    EXPECT_EQ(read.duration, c.duration) << c.charge;
    EXPECT_EQ(read.seconds, c.seconds) << c.charge;
  }
}

/// The value of a reading, or the number of the error it raises, as text.
std::string Outcome(const std::function<std::int32_t()>& read) {
  try {
    return std::to_string(read());
  } catch (const ProgramError& error) {
    return "error " + std::to_string(error.number());
  }
}

/// A text of the usual clock or duration shapes, or near them: digits where the shape has
/// them, a byte of another kind at a few random places.
std::string NearClock(std::mt19937& random, std::string shape) {
  static constexpr std::string_view kOthers = ":. +-Ee\t\r\nx0";
  for (char& c : shape) {
    if (c == 'd') c = static_cast<char>('0' + random() % 10);
  }
  for (std::uint32_t n = random() % 4; n > 0 && !shape.empty(); --n) {
    const std::size_t at = random() % shape.size();
    switch (random() % 3) {
      case 0: shape[at] = kOthers[random() % kOthers.size()]; break;
      case 1: shape.erase(at, 1); break;
      default: shape.insert(at, 1, static_cast<char>('0' + random() % 10));
    }
  }
  return shape;
}

TEST(ClockFields, UsualFieldsAreReadAsTheGeneralReadingReadsThem) {
  std::mt19937 random(26);
  const std::string durations[] = {"d:dd", "dd:dd", "d:dd:dd", "dd:dd:dd", "ddd:dd", "d:d", "dd:dd:d", ":dd", ""};
  const std::int16_t delays[] = {0, 10, -10, 59, 32767, -32768};
  for (int round = 0; round < 40000; ++round) {
    const std::int16_t delay = delays[random() % std::size(delays)];
    const std::string dial = "~ " + NearClock(random, "dd:dd:dd") + (random() % 2 ? "  Phone +99-555" : "");
    EXPECT_EQ(Outcome([&] { return frontdoor_detail::StartSeconds(dial, delay); }),
              Outcome([&] { return frontdoor_detail::StartSecondsAsRead(dial, delay); }))
        << "dial line \"" << dial << "\", delay " << delay;
    const std::string duration = NearClock(random, durations[random() % std::size(durations)]);
    EXPECT_EQ(Outcome([&] { return frontdoor_detail::DurationSeconds(duration, delay); }),
              Outcome([&] { return frontdoor_detail::DurationSecondsAsRead(duration, delay); }))
        << "duration \"" << duration << "\", delay " << delay;
  }
}

TEST(ReadCall, AUsualDurationReadOnTheWayToItsCommaIsTheFieldAsTheGeneralReadingReadsIt) {
  // The plain rule: the field between the first two commas, trimmed, read by the general
  // reading; fewer than two commas raise 5.
  std::mt19937 random(27);
  const std::string durations[] = {"d:dd", "dd:dd", "d:dd:dd", "dd:dd:dd", "ddd:dd", "d:dd:dd:dd", ":dd", ""};
  const std::string blanks[] = {"", " ", "  ", "\t", " x"};
  const std::int16_t delays[] = {0, 10, -10, 32767, -32768};
  for (int round = 0; round < 20000; ++round) {
    const std::int16_t delay = delays[random() % std::size(delays)];
    std::string duration = NearClock(random, durations[random() % std::size(durations)]);
    if (random() % 8 == 0) duration.insert(random() % (duration.size() + 1), 1, ',');
    const std::string charge = "$ 14:05:12  To 99-555" + std::string(random() % 8 != 0 ? "," : "") +
                               blanks[random() % std::size(blanks)] + duration + blanks[random() % std::size(blanks)] +
                               (random() % 8 != 0 ? ", done" : "");
    std::string expected = "error 5";
    const std::size_t first = charge.find(',');
    const std::size_t second = first == std::string::npos ? first : charge.find(',', first + 1);
    if (second != std::string::npos) {
      const std::string_view field = TrimSpaces(std::string_view(charge).substr(first + 1, second - first - 1));
      const std::string seconds = Outcome([&] { return frontdoor_detail::DurationSecondsAsRead(field, delay); });
      expected = seconds.starts_with("error") ? seconds : std::string(field) + " | " + seconds;
    }
    const CallAsRead read = ReadOneCall("~ 14:02:33  Phone +99-555-0100", charge, delay);
    const std::string actual =
        read.error != 0 ? "error " + std::to_string(read.error) : read.duration + " | " + std::to_string(read.seconds);
    EXPECT_EQ(actual, expected) << "charge line \"" << charge << "\", delay " << delay;
  }
}

TEST(StretchStart, BeginsAtADateLineFromWhichNoLineNeedsTheDialLineBefore) {
  struct Case {
    const char* what;
    std::vector<std::string_view> lines;
    bool zoneSelected;
    std::optional<std::size_t> begins;  // where Take said the judgement can begin
    std::optional<std::size_t> candidate;  // what is left when no line said so
  } cases[] = {
      {"a date line, then a dial line", {"x", "----------  Tue", "* 14:00:00  Sent A", "~ Phone"}, false, 1, 1},
      {"a charge line spoils it", {"----------  Tue", "$ To", "~ Phone"}, false, std::nullopt, std::nullopt},
      {"a later date line makes another", {"----------  Tue", "$ To", "----------  Wed", "~ Phone"}, false, 2, 2},
      {"a file line spoils it when a zone is selected",
       {"----------  Tue", "* 14:00:00  Sent A", "~ Phone"}, true, std::nullopt, std::nullopt},
      {"a date line that is a file line too", {"----------  Sent", "~ Phone"}, true, std::nullopt, std::nullopt},
      {"no dial line yet", {"----------  Tue", "* 14:00:00  Sent A"}, false, std::nullopt, 0},
      {"no date line", {"~ Phone", "$ To"}, false, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    Settings settings;
    if (c.zoneSelected) settings.ZoneFilter = "REGION";
    StretchStart start(settings);
    std::optional<std::size_t> begins;
    for (std::size_t i = 0; i < c.lines.size() && !begins; ++i) {
      if (start.Take(c.lines[i], i)) begins = start.candidate();
    }
    EXPECT_EQ(begins, c.begins) << c.what;
    EXPECT_EQ(start.candidate(), c.candidate) << c.what;
  }
}

TEST(CurrentDateLine, EachValueIsThatOfTheLineAssignedLast) {
  // Values read once for a date line are read again for the next: each equals the value
  // read from the line itself.
  const std::string lines[] = {"----------  Tue 07 Apr 92, x", "----------  Fri 15 Jun 90, y", "----------  Xyz 01 Jan 00",
                               "----------  Sun 31 Dec 99, z", "", "----------  Mon 01 Jan126, w"};
  CurrentDateLine date;
  for (int round = 0; round < 2; ++round) {
    for (const std::string& line : lines) {
      date.Assign(line);
      // Asked in both orders, so that no value is read from the line before.
      if (round == 1 && FindDateText(line)) {
        EXPECT_EQ(date.Record().weekdayNumber, WeekdayIndex(MidText(line, 13, 3))) << line;
      }
      EXPECT_EQ(date.DayNumber(), DateLineDayNumber(line)) << line;
      EXPECT_EQ(date.FindDateText(), FindDateText(line)) << line;
      if (!FindDateText(line)) continue;
      const LogDate& record = date.Record();
      EXPECT_EQ(record.text, *FindDateText(line)) << line;
      EXPECT_EQ(record.day, DateLineDayNumber(line)) << line;
      EXPECT_EQ(record.IsoDate(), IsoDate(DateLineDayNumber(line))) << line;
      EXPECT_EQ(record.Weekday(), MidText(line, 13, 3)) << line;
      EXPECT_EQ(record.weekdayNumber, WeekdayIndex(MidText(line, 13, 3))) << line;
    }
  }
}

TEST(CurrentDialLine, HoldsTheLineAssignedLastAfterItsBytesAreGone) {
  // Longer and shorter lines one after another, each from a buffer that is written over once
  // it is assigned, as the reader's block is: the dial line is the line's own bytes, and its
  // zone that of the line.
  PrefixEntry region;
  StoreField("99-5", region.Prefix);
  const PrefixTable table = {region};
  const testing::DialIndex prefixes(table);
  CurrentDialLine dial(prefixes.index);
  const std::string lines[] = {"~ 14:02:33  Phone +99-555-0100", "~ 14:02:33  Phone +9", "",
                               "~ 14:02:33  Phone +99-555-0100 and a tail longer than any line before it",
                               "~ 14:02:33  Phone +99-5", "x"};
  for (int round = 0; round < 2; ++round) {
    for (const std::string& line : lines) {
      std::string block = line;
      dial.Assign(block);
      block.assign(block.size(), '#');
      EXPECT_EQ(dial.text(), line);
      EXPECT_EQ(dial.phone(), FindText(line, "Phone")) << line;
      EXPECT_EQ(dial.Zone(), prefixes.Find(line)) << line;
    }
  }
}

TEST(DateLineDayNumber, ReadsTheFixedColumns) {
  struct Case {
    std::string line;
    std::int32_t day;
  } cases[] = {
      {"----------  Tue 07 Apr 92, x", 33700},
      {"----------  Fri 15 Jun 90, x", 33038},
      {"----------  Tue 31 Dec 91, x", 33602},
      {"----------  Wed 01 Jan 92, x", 33603},  // the day after
      {"----------  Fri 31 Dec 99, x", 36524},
      {"----------  Sat 01 Jan 00, x", 36525},
      {"----------  Wed 23 Dec 26, x", 46378},
      {"----------  Mon 01 Jan126, x", 45991},  // 126 is 2026; "Jan1" names no month
      {"----------  Tue 07 APR 92, x", 33578},  // no month name: the month before January
      {"----------  Sun 31 Feb 91, x", 33299},
      {"", 0},
      {"----------", 36493},  // day 0 of month 0 of 2000
  };
  for (const Case& c : cases) EXPECT_EQ(DateLineDayNumber(c.line), c.day) << c.line;
  EXPECT_EQ(ErrorOf([] { DateLineDayNumber("----------  Tue 9E9 Apr 92"); }), 6);
  EXPECT_EQ(ErrorOf([] { DateLineDayNumber("----------  Tue 07 Apr9E9"); }), 6);
}

}  // namespace
}  // namespace calltab
