#include "print/text_parts.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/posix_host.h"
#include "print/csv.h"
#include "print/printers.h"
#include "print/report.h"
#include "support/test_host.h"

namespace calltab {
namespace {

/// Findings of many blocks of records: priced and unpriced calls of several numbers, costs and
/// durations, and listed files, one of them holding an LF and other control bytes of its own.
/// A few calls stand under a date whose text is too long for a part, and one file's name is.
class TextPartsTest : public ::testing::Test {
 protected:
  TextPartsTest() {
    SetDate(date_, "Tue 07 Apr 92");
    for (int i = 0; i < 450000; ++i) longDateText_ += i % 2 == 0 ? "\xe2\x80\x9b" : " \x1b";
    SetDate(longDate_, longDateText_);
    // Three names, so that a character of three bytes straddles any cut in one of them.
    for (std::size_t n = 0; n < 3; ++n) {
      longNames_[n] = "\",\xc2\x9b\n" + std::string(n, 'x');
      for (int i = 0; i < 360000; ++i) longNames_[n] += "\xe2\x80\x9b";
    }
    StoreField("REGION", zone_.ZoneName);
    for (int i = 0; i < 3000; ++i) {
      CallRecord call;
      call.date = i % 1000 == 998 ? &longDate_ : &date_;
      call.zone = i % 5 == 4 ? nullptr : &zone_;
      call.cost = (i * 7 % 1000) / 100.0;
      call.units = i % 9;
      call.seconds = i % 600;
      call.duration = durations_[i % 3];
      call.clockLength = 9;
      std::copy_n(" 14:02:33", 9, call.clock.begin());
      const std::string number = std::to_string(100 + i % 37);
      call.number.fill(' ');
      std::copy(number.begin(), number.end(), call.number.begin());
      call.numberLength = static_cast<std::uint8_t>(number.size());
      findings_.Calls.push_back(call);
      if (call.Priced()) ++findings_.CallCount;
      if (call.date == &longDate_ && call.Priced()) longCall_ = call;
    }
    for (int i = 0; i < 700; ++i) {
      const std::string_view name = i >= 500 && i < 503 ? std::string_view(longNames_[i - 500]) : names_[i % 2];
      findings_.Received.push_back({&date_, i == 300 ? kOddName : name});
    }
    for (int i = 0; i < 300; ++i) findings_.Sent.push_back({&date_, names_[i % 2]});
    settings_.ShowReceived = true;
    settings_.ShowSent = true;
  }

  static void SetDate(LogDate& date, std::string_view text) {
    date.text = text;
    date.weekday = {'T', 'u', 'e'};
    date.weekdayLength = 3;
    const std::string iso = "1992-04-07";
    std::copy(iso.begin(), iso.end(), date.iso.begin());
    date.isoLength = static_cast<std::uint8_t>(iso.size());
  }

  /// What `print(console)` writes to a console on a terminal or elsewhere.
  template <class Print>
  static std::string Written(bool terminal, const Print& print) {
    testing::ScopedTempDir dir;
    const int fd = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    {
      host::StdConsole console(fd, terminal);
      print(console);
    }
    ::close(fd);
    return testing::ReadFile(dir.path() / "out.txt");
  }

  /// What the report, the CSV table and the JSON lines write to a console on a terminal or
  /// elsewhere.
  std::string Printed(const PartOptions& parts, bool terminal) {
    Settings settings = settings_;
    settings.Csv = true;
    settings.Json = true;
    return Written(terminal, [&](host::Console& console) { PrintOutputs(settings, findings_, console, console, parts); });
  }

  /// The line that `add` makes of a record by itself, as a console takes it.
  template <class Record, class Add>
  static std::string LineOf(const Record& record, const Add& add) {
    testing::RecordingConsole console;
    LineText text(console);
    add(record, text);
    text.WriteTo(console);
    EXPECT_EQ(console.lines.size(), 1u);
    return console.lines.empty() ? std::string() : console.lines.front();
  }

  static constexpr std::string_view kOddName = "a\nb\x1b[2J\rc";
  const std::string_view durations_[3] = {"2:37", "1:02:03:04", ""};
  const std::string_view names_[2] = {"FILES.ZIP; 818181 bytes, 1087 CPS", "x,\"y\""};
  Settings settings_;
  LogDate date_;
  std::string longDateText_;
  LogDate longDate_;
  std::string longNames_[3];
  CallRecord longCall_;
  PrefixEntry zone_;
  ScanFindings findings_;
};

// The plain rule: the whole of each list as one part, made on the calling thread. Parts of one
// block each, made on several threads, give the same bytes, on a terminal and elsewhere.
TEST_F(TextPartsTest, PartsMadeOnThreadsGiveTheTextMadeInOne) {
  settings_.Summaries = true;
  for (const bool terminal : {false, true}) {
    const std::string plain = Printed(PartOptions{1, std::size_t{1} << 20}, terminal);
    ASSERT_NE(plain.find(" Tue 07 Apr 92  FILES.ZIP"), std::string::npos);
    for (const unsigned threads : {2u, 4u, 7u}) {
      EXPECT_EQ(Printed(PartOptions{threads, 1}, terminal), plain) << threads << " threads, terminal " << terminal;
    }
  }
}

// A line that holds an LF of its own is shown on a terminal with its LF as "?", as every other
// control byte of a line, and elsewhere as it stands.
TEST_F(TextPartsTest, ALineThatHoldsAnLfShowsItAsAnyControlByteOnATerminal) {
  for (const unsigned threads : {1u, 4u}) {
    const PartOptions parts{threads, 1};
    const std::string shown = Printed(parts, true);
    EXPECT_NE(shown.find(" Tue 07 Apr 92  a?b?[2J?c\n"), std::string::npos) << threads << " threads";
    EXPECT_NE(shown.find("received,1992-04-07,Tue,,,,,,,,,\"a?b?[2J?c\"\n"), std::string::npos) << threads;
    const std::string asItStands = Printed(parts, false);
    EXPECT_NE(asItStands.find(" Tue 07 Apr 92  " + std::string(kOddName) + "\n"), std::string::npos) << threads;
  }
}

// A line too long to be made in a part (a call under a long date text, long names and their
// CSV rows, whose quotes are doubled) is printed where it stands, as the line made by itself,
// and on a terminal as the console shows that line whole.
TEST_F(TextPartsTest, ALongLineIsPrintedAsTheLineMadeByItself) {
  ASSERT_GT(longDateText_.size(), kPartBytes);
  ASSERT_EQ(longCall_.date, &longDate_);
  std::string buffer;
  std::vector<std::string> lines = {LineOf(longCall_, AddCallLine)};
  for (const std::string& name : longNames_) {
    ASSERT_GT(name.size(), kPartBytes);
    lines.push_back(LineOf(FileEntry{&date_, name}, AddListLine));
    CsvRow fields{};
    fields.kind = "received";
    fields.date = date_.IsoDate();
    fields.weekday = date_.Weekday();
    fields.file = name;
    lines.emplace_back(FormatCsvRow(fields, buffer));
  }
  for (const bool terminal : {false, true}) {
    for (const unsigned threads : {1u, 4u}) {
      const std::string printed = Printed(PartOptions{threads, 1}, terminal);
      for (const std::string& line : lines) {
        const std::string shown = Written(terminal, [&](host::Console& console) { console.WriteLine(line); });
        EXPECT_NE(printed.find("\n" + shown), std::string::npos) << line.substr(0, 40) << " terminal " << terminal;
      }
    }
  }
}

void Add(std::string_view line, LineText& text) {
  text.Add(line.size(), [line](auto& out) { out.Append(line); });
}

/// A list of files whose lines are as long as `sizes` say, one after another.
std::vector<std::string> NamesOfSizes(std::initializer_list<std::size_t> sizes, std::size_t times) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < times; ++i) {
    for (const std::size_t size : sizes) names.push_back(std::string(size, static_cast<char>('a' + names.size() % 26)));
  }
  return names;
}

// Parts that pass their bytes, and lines too long for a part, among short lines: the lines
// come out in their order, each whole, with one thread or several, in parts of one block or
// many.
TEST(PrintInParts, PartsThatPassTheirBytesKeepTheOrderOfTheLines) {
  // A part is full long before its first block (256 records) ends; 800 records are 4 blocks.
  std::vector<std::string> names = NamesOfSizes({20, 20000, 30, kPartBytes / 3, 12000}, 160);
  names.insert(names.begin() + 700, std::string(3 * kPartBytes, 'L'));
  LogDate date;
  RecordList<FileEntry> list;
  std::string expected;
  for (const std::string& name : names) {
    list.push_back({&date, name});
    expected += name + "\n";
  }
  for (const PartOptions& options : {PartOptions{1, 1}, PartOptions{1, 16}, PartOptions{4, 1}, PartOptions{3, 2}}) {
    testing::RecordingConsole console;
    PrintInParts(list, options, console, [](const FileEntry& entry, LineText& text) { Add(entry.name, text); });
    std::string printed;
    for (const std::string& line : console.lines) printed += line + "\n";
    EXPECT_TRUE(printed == expected) << options.threads << " threads, " << options.blocksPerPart << " blocks a part";
  }
}

// A console of lines gets each line as written, the one with its own LF whole.
TEST(LineText, HandsOnEachLineWhole) {
  LineText text;
  for (const std::string_view line : {"one", "", "t\nw\no", "four", "f\nive"}) Add(line, text);
  testing::RecordingConsole console;
  text.WriteTo(console);
  EXPECT_EQ(console.lines, (std::vector<std::string>{"one", "", "t\nw\no", "four", "f\nive"}));
  text.clear();
  Add("six", text);
  testing::RecordingConsole again;
  text.WriteTo(again);
  EXPECT_EQ(again.lines, (std::vector<std::string>{"six"}));
}

// A part that took no line (a -CSV run whose log prices no call) writes nothing to the
// standard streams, on a terminal or elsewhere, and the console takes the lines after it.
TEST_F(TextPartsTest, ATextThatTookNoLineWritesNothing) {
  for (const bool terminal : {false, true}) {
    const std::string written = Written(terminal, [](host::Console& console) {
      const LineText part;
      part.WriteTo(console);
      LineText printed(console);
      printed.WriteTo(console);
      Add("after", printed);
      printed.WriteTo(console);
    });
    EXPECT_EQ(written, "after\n") << (terminal ? "on a terminal" : "elsewhere");
  }
}

// A line is made in the room its bound gives it, and each piece is checked against that room:
// a line longer than its bound is an error, and nothing is written past the room, whatever
// piece would pass it. The lines made before it stand as they were.
TEST(LineRoom, ALineLongerThanItsBoundIsAnErrorNeverAWritePastIt) {
  struct Case {
    std::string name;
    std::function<void(LineRoom&)> put;
    bool fits;
  } cases[] = {
      {"a piece that fills the room", [](LineRoom& out) { out.Append("abcd"); }, true},
      {"characters that fill it", [](LineRoom& out) { out.Append("ab"); out.Put('c'); out.Fill(1, 'd'); }, true},
      {"a piece past it", [](LineRoom& out) { out.Append("ab"); out.Append("cde"); }, false},
      {"a character past it", [](LineRoom& out) { out.Fill(4, 'x'); out.Put('y'); }, false},
      {"blanks past it", [](LineRoom& out) { out.Put('a'); out.Fill(9, ' '); }, false},
  };
  for (const Case& c : cases) {
    std::string buffer(16, '.');
    if (c.fits) {
      EXPECT_EQ(MadeIn(buffer, 4, c.put), "abcd") << c.name;
    } else {
      EXPECT_THROW(MadeIn(buffer, 4, c.put), std::length_error) << c.name;
    }
    EXPECT_EQ(buffer.substr(4), std::string(12, '.')) << c.name;  // nothing past the room
  }
  LineText text;
  Add("before", text);
  EXPECT_THROW(text.Add(4, [](auto& out) { out.Append("abcde"); }), std::length_error);
  Add("after", text);
  testing::RecordingConsole console;
  text.WriteTo(console);
  EXPECT_EQ(console.lines, (std::vector<std::string>{"before", "after"}));
}

}  // namespace
}  // namespace calltab
