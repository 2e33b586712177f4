#include "log/text_parts.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/posix_host.h"
#include "log/csv.h"
#include "log/report.h"
#include "support/test_host.h"

namespace calltab {
namespace {

/// Findings of many blocks of records: priced and unpriced calls of several numbers, costs and
/// durations, and listed files, one of them holding an LF and other control bytes of its own.
class TextPartsTest : public ::testing::Test {
 protected:
  TextPartsTest() {
    date_.text = "Tue 07 Apr 92";
    date_.weekday = {'T', 'u', 'e'};
    date_.weekdayLength = 3;
    const std::string iso = "1992-04-07";
    std::copy(iso.begin(), iso.end(), date_.iso.begin());
    date_.isoLength = static_cast<std::uint8_t>(iso.size());
    StoreField("REGION", zone_.ZoneName);
    for (int i = 0; i < 3000; ++i) {
      CallRecord call;
      call.date = &date_;
      call.zone = i % 5 == 4 ? nullptr : &zone_;
      call.hundredths = i * 7 % 1000;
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
    }
    for (int i = 0; i < 700; ++i) findings_.Received.push_back({&date_, i == 300 ? kOddName : names_[i % 2]});
    for (int i = 0; i < 300; ++i) findings_.Sent.push_back({&date_, names_[i % 2]});
    settings_.ShowReceived = true;
    settings_.ShowSent = true;
  }

  /// What the report and then the CSV table write to a console on a terminal or elsewhere.
  std::string Printed(const PartOptions& parts, bool terminal) {
    testing::ScopedTempDir dir;
    const int fd = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    {
      host::StdConsole console(fd, terminal);
      PrintReport(settings_, findings_, Summaries(findings_, parts), console, parts);
      PrintCsv(settings_, findings_, Summaries(findings_, parts), console, parts);
    }
    ::close(fd);
    return testing::ReadFile(dir.path() / "out.txt");
  }

  static constexpr std::string_view kOddName = "a\nb\x1b[2J\rc";
  const std::string_view durations_[3] = {"2:37", "1:02:03:04", ""};
  const std::string_view names_[2] = {"FILES.ZIP; 818181 bytes, 1087 CPS", "x,\"y\""};
  Settings settings_;
  LogDate date_;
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

void Add(std::string_view line, LineText& text) {
  text.Add(line.size(), [line](char* at) { return std::copy(line.begin(), line.end(), at); });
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

}  // namespace
}  // namespace calltab
