#include "log/parallel_scan.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "log/update.h"
#include "text/text_file.h"
#include "support/memory_file_system.h"
#include "support/scan_outcome.h"
#include "support/random_picks.h"
#include "support/test_host.h"

namespace calltab {
namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

Lines ReadAllLines(const std::string& bytes, std::uint64_t from = 0, LineEnds ends = LineEnds::kCr) {
  LineReader reader(std::make_unique<testing::StringInput>(bytes.substr(from), 3), 16, ends);
  Lines lines;
  reader.ForEachLine([&lines](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

TEST(FindSureLineStart, JustPastACrThatEndsALineWhateverCameBefore) {
  struct Case {
    std::string bytes;
    std::uint64_t from;
    std::optional<std::uint64_t> start;
    LineEnds ends = LineEnds::kCr;
  } cases[] = {
      {"ab\r\ncd\r\nef", 1, 4},
      {"ab\r\ncd\r\nef", 5, 8},
      {"ab\rcd", 0, 3},
      {"\r\nab", 0, 2},              // a CR at the very start ends an empty line
      {"ab\r\n", 0, std::nullopt},   // nothing of a next line lies before the end
      {"ab\rcd", 4, std::nullopt},
      {"a\n\rb\r\nc", 0, 6},         // a CR after a lone LF may belong to the line
      {"a\n\0\rb\r\nc"s, 0, 7},     // so may one after a zero byte (the LF before it)
      {"a\r\rb", 0, 2},              // after a CR, a CR always ends a line
      {"ab\r\ncd", 3, 4},            // the LF belongs to the line end
      {"ab\r\ncd", 4, 4},
      // By the CR LF rule just past a CR LF.
      {"ab\r\ncd\r\nef", 4, 4, LineEnds::kCrLf},
      {"ab\r\ncd\r\nef", 5, 8, LineEnds::kCrLf},
      {"\nab\ncd\r\nef", 0, 8, LineEnds::kCrLf},  // a lone LF ends no line
      {"ab\rcd\r\nef", 0, 7, LineEnds::kCrLf},       // nor does a lone CR
      {"\r\nab", 0, 2, LineEnds::kCrLf},
      {"a\r\0\nb\r\nc"s, 0, 7, LineEnds::kCrLf},  // a zero byte between them leaves the LF out of sight
      {"ab\r\n", 0, std::nullopt, LineEnds::kCrLf},
  };
  for (const Case& c : cases) {
    testing::StringInput file(c.bytes, 2);
    EXPECT_EQ(FindSureLineStart(file, c.from, c.bytes.size(), c.ends), c.start)
        << ::testing::PrintToString(c.bytes) << " from " << c.from;
  }
}

TEST(FindSureLineStart, ReadingFromThereGivesTheLastLinesOfTheFile) {
  std::mt19937 random(3);
  const char kBytes[] = {'a', 'b', '\r', '\r', '\n', '\n', '\0'};
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(std::uniform_int_distribution<int>(0, 40)(random), 'x');
    for (char& c : bytes) c = kBytes[std::uniform_int_distribution<int>(0, 6)(random)];
    for (LineEnds ends : {LineEnds::kCr, LineEnds::kLf, LineEnds::kCrLf}) {
      const Lines all = ReadAllLines(bytes, 0, ends);
      for (std::uint64_t from = 0; from <= bytes.size(); ++from) {
        testing::StringInput file(bytes, 5);
        const std::optional<std::uint64_t> start = FindSureLineStart(file, from, bytes.size(), ends);
        if (!start) continue;
        ASSERT_GE(*start, from);
        ASSERT_LT(*start, bytes.size());
        const Lines rest = ReadAllLines(bytes, *start, ends);
        ASSERT_LE(rest.size(), all.size());
        ASSERT_TRUE(std::equal(rest.begin(), rest.end(), all.end() - static_cast<std::ptrdiff_t>(rest.size())))
            << ::testing::PrintToString(bytes) << " from " << *start;
      }
    }
  }
}

/// Logs with everything a real one may hold and more: lines ended by CR, CR LF, a lone LF or
/// a zero byte in between, days without dial lines, long runs without date lines, lines whose
/// fields raise errors and, now and then, a Ctrl-Z.
class RawLogGenerator : testing::RandomPicks {
 public:
  explicit RawLogGenerator(unsigned seed) : RandomPicks(seed) {}

  std::string Make() {
    // Most logs begin with a date line: a file line listed before any date line fails. Its
    // line end decides the log's rule: mostly CR LF, now and then LF or a lone CR.
    const int first = Pick(0, 9);
    std::string log = first != 0 ? "----------  Tue 07 Apr 92, FD" : "";
    log += first == 1 ? "\n" : first == 2 ? "\r" : "\r\n";
    for (int lines = Pick(0, 160); lines > 0; --lines) {
      log += Line();
      const int end = Pick(0, 40);
      log += end == 0 ? "\n" : end == 1 ? "\r" : end == 2 ? std::string("\0\r\n", 3) : end == 3 ? "\n\r" : "\r\n";
      if (Pick(0, 3000) == 0) log += '\x1a';
    }
    return log;
  }

 private:
  std::string Line() {
    static const char* kNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* kNumbers[] = {"+99-555-0100", "+99-556-12", "+98-4711-2020", "+97-1"};
    static const char* kFiles[] = {"A.ZIP", "0000FF01.PKT", "NODELIST.A92"};
    char text[96];
    switch (Pick(0, 20)) {
      case 0:
      case 1:
        std::snprintf(text, sizeof text, "----------  %s %02d Apr 92, FD", kNames[Pick(0, 6)], Pick(1, 28));
        return text;
      case 2:
      case 3:
      case 4:
        haveDial_ = true;
        return "~ " + Clock() + "  Phone " + kNumbers[Pick(0, 3)];
      case 5:
      case 6:
      case 7:
        // A charge line before any dial line fails: rarely, then.
        if (!haveDial_ && Pick(0, 20) != 0) return "  text";
        return "$ " + Clock() + "  To 99, " + std::to_string(Pick(0, 40)) + ":" + std::to_string(Pick(10, 59)) + ", ok";
      case 8:
      case 9:
      case 10:
        return "* " + Clock() + (Pick(0, 1) ? "  Sent " : "  Rcvd ") + kFiles[Pick(0, 2)];
      case 11:
        // A date line that is a file line, or one whose year has four digits.
        return Pick(0, 1) ? "----------  Sat 11 Apr 92, Rcvd X.ZIP" : "----------  Sun 12 Apr 1992, FD";
      case 12:
        return Pick(0, 1) ? "" : "+ 10:00:00  Connect 2400";
      case 13:
        // Lines that end the run with their errors, now and then.
        if (Pick(0, 100) != 0) return "  text";
        return Pick(0, 2) == 0 ? "----------  Mon 13 Apr 92 no comma"
               : Pick(0, 1)    ? "$ 10:00:00  To 99, 99999999999:00, x"
                               : "$ To, 237,";
      default:
        return "- " + Clock() + "  CPS: 200";
    }
  }

  bool haveDial_ = false;
};

TEST(StretchScan, GivesWhatOnePassGives) {
  const char* kArgs[] = {"-R -S", "-X1 -R", "-R -S -Z REGION", "-R -S -U", "-S -Z LONGDIST -U",
                         "-X0 -R -FROM 9 4 92 -TO 20 4 92", "-CSV -SUM -R -S", "-X1 -SUM -Z REGION"};
  int stretchedRuns = 0, failedRuns = 0, pricedRuns = 0, warnedRuns = 0;
  for (unsigned seed = 0; seed < 400; ++seed) {
    const std::string log = RawLogGenerator(seed).Make();
    const std::string args = kArgs[seed % std::size(kArgs)];
    const testing::ScanOutcome onePass = testing::ScanWith(log, args, ScanOptions{1, 0});
    failedRuns += onePass.error != 0;
    pricedRuns += onePass.calls > 0;
    // Charge lines without a dial line before and four-digit years, first met far into the log.
    warnedRuns += onePass.mistakes[1] > 20 && onePass.mistakes[3] > 20;
    for (std::uint64_t stretch : {16u, 61u, 200u}) {
      const unsigned threads = 2 + seed % 3;
      // Small bounds for the lines held before a stretch's first date line make the joining
      // thread read many stretches itself.
      for (std::uint64_t head : {std::uint64_t{1} << 20, std::uint64_t{40}}) {
        ASSERT_EQ(testing::ScanWith(log, args, ScanOptions{threads, stretch, head}), onePass)
            << "seed " << seed << ", " << args << ", stretch " << stretch << ", head " << head << "\n"
            << ::testing::PrintToString(log);
      }
      stretchedRuns += log.size() / 2 >= stretch;
    }
  }
  // Most runs did take the stretches, and the logs both priced calls and failed.
  EXPECT_GT(stretchedRuns, 900);
  EXPECT_GT(failedRuns, 20);
  EXPECT_GT(pricedRuns, 200);
  EXPECT_GT(warnedRuns, 20);
}

// A stretch that begins just past the end-of-file mark would take the mark's CR bytes for
// line ends, and the stretch before it would not be the last: its unended line, which the
// mark ends, would be judged and kept instead of carried.
TEST(StretchScan, NoStretchBeginsAfterTheEndOfFileMark) {
  const std::string day = "----------  Tue 07 Apr 92, FD\r\n~ 14:02:33  Phone +99-555-0100\r\n";
  const std::string charge = "$ 14:05:12  To 99-555-0100, 2:37, done\r\n";
  const std::string unended = "$ 23:59:00  To 99-555-0100, 0:10, do";
  struct Case {
    std::uint64_t stretch;
    std::uint64_t markAt;  // a multiple of the stretch
  } cases[] = {{32, 128}, {61, 183}, {std::uint64_t{4} << 20, std::uint64_t{8} << 20}};
  for (const Case& c : cases) {
    std::string log = day;
    while (log.size() + charge.size() + unended.size() + 2 <= c.markAt) log += charge;
    log += std::string(c.markAt - log.size() - unended.size() - 2, ' ') + "\r\n" + unended + "\x1a\r\r\r\r";
    ASSERT_EQ(log.find('\x1a'), c.markAt);
    for (const char* args : {"-R -S -U", "-R -S"}) {
      const testing::ScanOutcome onePass = testing::ScanWith(log, args, ScanOptions{1, 0});
      ASSERT_EQ(onePass.error, 0);
      EXPECT_EQ(testing::ScanWith(log, args, ScanOptions{4, c.stretch}), onePass) << args << ", stretch " << c.stretch;
    }
  }
}

// The update file given to the scan alone makes it an update run: one pass and the stretches
// alike keep its lines in FDLOG.TMP (a file line that is not listed too) and hold the unended
// last line back, whatever the settings say of an update.
TEST(StretchScan, TheUpdateFileAloneMakesAnUpdateRun) {
  const std::string kept = [] {
    std::string lines = "----------  Tue 07 Apr 92, FD\r\n~ 14:02:33  Phone +99-555-0100\r\n";
    while (lines.size() < 4096) lines += "$ 14:05:12  To 99-555-0100, 2:37, done\r\n* 14:05:20  Sent A.ZIP\r\n";
    return lines;
  }();
  const std::string log = kept + "$ 23:59:00  To 99-555-0100, 0:10, do";
  for (const ScanOptions& options : {ScanOptions{1, 0}, ScanOptions{4, 256}}) {
    testing::MemoryFileSystem files;
    files.files["FD.LOG"] = log;
    UpdateFile update(nullptr, files.CreateWorkFile("FDLOG.TMP"));
    const JudgedLog judged = JudgeLog(Settings(), files.OpenForReading("FD.LOG"), options, &update);
    update.Close();
    EXPECT_EQ(files.files["FDLOG.TMP"], kept) << options.threads << " threads";
    EXPECT_EQ(judged.end.offset, kept.size()) << options.threads << " threads";
  }
}

/// A log whose reads are counted.
class CountedReads : public testing::StringInput {
 public:
  using StringInput::StringInput;
  std::size_t Read(char* buffer, std::size_t size) override { return Count(StringInput::Read(buffer, size)); }
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    return Count(StringInput::ReadAt(offset, buffer, size));
  }
  std::atomic<std::uint64_t>* bytesRead = nullptr;  // the stretches' threads read at once

 private:
  std::size_t Count(std::size_t got) {
    *bytesRead += got;
    return got;
  }
};

// Lines of Ctrl-Z and CR hold many a Ctrl-Z that only mark bytes follow as far as a stretch
// reads: whether each is the end-of-file mark is found without reading on to the end of the
// log for every stretch, so that the scan reads the log a few times at most.
TEST(StretchScan, LinesOfCtrlZReadTheLogAFewTimesAtMost) {
  std::string marks;
  for (int i = 0; i < (1 << 19); ++i) marks += "\x1a\r";
  for (const std::string last : {"A\r\n", ""}) {
    const std::string log = "----------  Tue 07 Apr 92, FD\r\n" + marks + last;
    std::atomic<std::uint64_t> bytesRead = 0;
    auto file = std::make_unique<CountedReads>(log, 1 << 16);
    file->bytesRead = &bytesRead;
    const JudgedLog judged = JudgeLog(Settings(), std::move(file), ScanOptions{4, 4096}, nullptr);
    EXPECT_EQ(judged.end.offset, last.empty() ? log.find('\x1a') : log.size());
    EXPECT_LT(bytesRead.load(), 8 * log.size()) << ::testing::PrintToString(last);
  }
}

}  // namespace
}  // namespace calltab
