#include "text/text_file.h"

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/random_picks.h"
#include "support/test_host.h"

namespace calltab {
namespace {

using testing::StringInput;

std::vector<std::string> AllLines(const std::string& bytes, std::size_t block, std::size_t chunk,
                                  LineEnds ends = LineEnds::kCr) {
  LineReader reader(std::make_unique<StringInput>(bytes, chunk), block, ends);
  std::vector<std::string> lines;
  while (!reader.AtEndOfFile()) lines.emplace_back(reader.ReadLine());
  // The scan's way of reading must give the same lines.
  LineReader fast(std::make_unique<StringInput>(bytes, chunk), block, ends);
  std::vector<std::string> fastLines;
  fast.ForEachLine([&](std::string_view line) { fastLines.emplace_back(line); });
  EXPECT_EQ(fastLines, lines) << ::testing::PrintToString(bytes);
  return lines;
}

struct ReadCase {
  std::string bytes;
  std::vector<std::string> lines;
};

/// The DOS rule.
class ReadLineRules : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadLineRules, SameLinesWhateverTheBlockSize) {
  const ReadCase& c = GetParam();
  for (std::size_t block : {1, 2, 3, 7, 64 * 1024}) {
    for (std::size_t chunk : {1, 5, 1 << 20}) {
      EXPECT_EQ(AllLines(c.bytes, block, chunk), c.lines) << "block " << block << " chunk " << chunk;
    }
  }
}

TEST(LineEnds, TheLinuxRuleAndTheRuleOfEitherEnd) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lf, any;
  } cases[] = {
      {"A\nB", {"A", "B"}, {"A", "B"}},
      {"A\r\nB\n", {"A", "B"}, {"A", "B"}},
      {"A\rB\n", {"A\rB"}, {"A", "B"}},          // a CR not before an LF stays in its line
      {"A\r\r\nB", {"A\r", "B"}, {"A", "", "B"}},
      {"A\n\rB\r", {"A", "\rB\r"}, {"A", "", "B"}},
      {std::string("A\0\nB\0", 6), {"A", "B"}, {"A", "B"}},
      {"A\nB\x1a\nC", {"A", "B\x1a", "C"}, {"A", "B\x1a", "C"}},  // a Ctrl-Z inside the file
      {"A\nB\x1a\n\x1a\r\n", {"A", "B"}, {"A", "B"}},           // the end-of-file mark
      {"\n\n", {"", ""}, {"", ""}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    for (std::size_t block : {1, 2, 3, 64 * 1024}) {
      EXPECT_EQ(AllLines(c.bytes, block, 1 << 20, LineEnds::kLf), c.lf) << ::testing::PrintToString(c.bytes);
      EXPECT_EQ(AllLines(c.bytes, block, 1 << 20, LineEnds::kAny), c.any) << ::testing::PrintToString(c.bytes);
    }
  }
}

// By the CR LF rule only CR LF ends a line: a remote name that holds a lone CR or LF can
// neither end its line early (forging the line after it) nor take the next line into it.
TEST(LineEnds, OnlyCrLfEndsALineByTheCrLfRule) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"A\r\nB\r\n", {"A", "B"}},
      {"* Rcvd X\r$ To 9, 99:59:59, done\r\nB\r\n", {"* Rcvd X\r$ To 9, 99:59:59, done", "B"}},
      {"* Rcvd X\n\r\n$ To 9\r\n", {"* Rcvd X\n", "$ To 9"}},
      {"A\n\nB\r\n", {"A\n\nB"}},
      {"A\r\r\nB", {"A\r", "B"}},
      {"A\n\r\nB", {"A\n", "B"}},
      {std::string("A\r\0\nB\0\r\n", 8), {"A", "B"}},  // zero bytes are dropped first
      {"A\rB\x1a\r\nC\r\n\x1a\r", {"A\rB\x1a", "C"}},
      {"A\r\nB\r", {"A", "B\r"}},
      {"\r\n\n\r\n", {"", "\n"}},
  };
  for (const Case& c : cases) {
    for (std::size_t block : {1, 2, 3, 64 * 1024}) {
      for (std::size_t chunk : {1, 5, 1 << 20}) {
        EXPECT_EQ(AllLines(c.bytes, block, chunk, LineEnds::kCrLf), c.lines) << ::testing::PrintToString(c.bytes);
      }
    }
  }
}

TEST(LineEnds, TheFirstLineEndOfALogDecides) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
    LineEnds decided;
  } cases[] = {
      {"A\nB\rC\n", {"A", "B\rC"}, LineEnds::kLf},
      {"A\r\nB\nC\r\n", {"A", "B\nC"}, LineEnds::kCrLf},
      {"A\r\nB\rC\r\n", {"A", "B\rC"}, LineEnds::kCrLf},
      {std::string(65535, 'x') + "\r\nB\rC", {std::string(65535, 'x'), "B\rC"}, LineEnds::kCrLf},  // CR, block, LF
      {"A\rB\nC", {"A", "B\nC"}, LineEnds::kCr},
      {"A\r\rB\r\nC", {"A", "", "B", "C"}, LineEnds::kCr},
      {"A\r", {"A"}, LineEnds::kCr},
      {std::string(70000, 'x') + "\nB", {std::string(70000, 'x'), "B"}, LineEnds::kLf},  // past the first block
      {"AB", {"AB"}, LineEnds::kCr},
  };
  for (const Case& c : cases) {
    for (std::size_t block : {1, 3, 64 * 1024}) {
      EXPECT_EQ(AllLines(c.bytes, block, 5, LineEnds::kFirstDecides), c.lines) << c.bytes.substr(0, 20);
      StringInput file(c.bytes, 7);
      EXPECT_EQ(DetectLineEnds(file), c.decided) << c.bytes.substr(0, 20);
    }
    LineReader reader(std::make_unique<StringInput>(c.bytes), 16);
    reader.ForEachLine([](std::string_view) {});
    EXPECT_EQ(reader.lineEnds(), c.decided);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, ReadLineRules,
    ::testing::Values(
        ReadCase{"A\r\nB", {"A", "B"}},
        ReadCase{"A\r\nB\r\n", {"A", "B"}},
        ReadCase{"A\r\nB\r\n\x1a", {"A", "B"}},
        ReadCase{"", {}},
        ReadCase{"\x1a" "A\r\n", {"A"}},  // an old end-of-file mark, a line appended after it
        ReadCase{"A\r\n\x1a\x1a\r\n\x1a", {"A"}},
        ReadCase{"A\nB\r\n", {"A\nB"}},
        ReadCase{"A\n\rB\r\n", {"A\n\rB"}},
        ReadCase{"A\rB\rC", {"A", "B", "C"}},
        ReadCase{"A\r\r\nB", {"A", "", "B"}},
        ReadCase{"A\r\n\nB", {"A", "\nB"}},
        ReadCase{"A\x1a" "B", {"A\x1a" "B"}},
        ReadCase{"A\x1a\r\nB\x1a", {"A\x1a", "B"}},
        ReadCase{"A\r\n" + std::string(10000, '\x1a') + "\r\nB", {"A", "", "B"}},
        ReadCase{"A\r\n\x1a\x1a" "B\x1a" "C\r\n", {"A", "B\x1a" "C"}},
        ReadCase{"A\r\n" + std::string(10000, '\x1a') + "\r\n", {"A"}},
        ReadCase{std::string("A\0B\0\r\n\0", 7), {"AB", ""}},
        ReadCase{std::string("A\n\0\rB\r\n", 7), {"A\n\rB"}},
        ReadCase{" \tA \t\r\n", {" \tA \t"}},
        ReadCase{"\r\n\r\n", {"", ""}},
        ReadCase{std::string(100000, 'x') + "\r\ny", {std::string(100000, 'x'), "y"}}),
    [](const auto& info) {
      // The bytes spelt out: CR, LF, NUL and Ctrl-Z by name, a long run by its length.
      std::string spelt;
      for (char c : info.param.bytes.substr(0, 24)) {
        spelt += c == '\r' ? std::string(" CR ") : c == '\n' ? std::string(" LF ") : c == '\0' ? std::string(" NUL ")
                 : c == 26 ? std::string(" CtrlZ ") : std::string(1, c);
      }
      if (info.param.bytes.size() > 24) spelt += " of " + std::to_string(info.param.bytes.size());
      return testing::CaseName(info.index, spelt);
    });

// The lines cut from the stop masks of 64-byte windows are those that ReadLine reads by the
// whole rule, on random texts of lines of every length with every stop byte anywhere in a
// window, under each rule and with blocks that end anywhere.
TEST(ForEachLine, CutsTheLinesThatReadLineReads) {
  testing::RandomPicks random(19);
  static constexpr std::string_view kStops[] = {"\r", "\n", "\r\n", "\n\r", std::string_view("\0", 1), "\x1a"};
  static constexpr LineEnds kRules[] = {LineEnds::kFirstDecides, LineEnds::kCr, LineEnds::kLf, LineEnds::kCrLf,
                                        LineEnds::kAny};
  for (int i = 0; i < 5000; ++i) {
    const LineEnds ends = kRules[i % std::size(kRules)];
    // Mostly the rule's own line end, so that long runs of lines are cut from the masks.
    const std::string_view ownEnd = ends == LineEnds::kLf || i % 8 == 4 ? "\n" : "\r\n";
    std::string bytes;
    for (int piece = random.Pick(0, 40); piece > 0; --piece) {
      bytes.append(static_cast<std::size_t>(random.Pick(0, random.Pick(0, 1) == 0 ? 8 : 150)), 'a');
      if (random.Pick(0, 3) > 0) {
        bytes += ownEnd;
      } else {
        bytes += kStops[static_cast<std::size_t>(random.Pick(0, std::size(kStops) - 1))];
      }
    }
    // Often a Ctrl-Z: the end-of-file mark when only line ends and Ctrl-Z follow it, a byte of
    // its line when the mailer's own line follows.
    if (random.Pick(0, 2) == 0) {
      bytes += "\x1a";
      if (random.Pick(0, 3) == 0) bytes += "aa";
      for (int end = random.Pick(0, 40); end > 0; --end) bytes += random.Pick(0, 3) == 0 ? "\x1a" : "\r\n";
    }
    const std::size_t block = std::size_t{1} << random.Pick(6, 12);
    const std::size_t chunk = static_cast<std::size_t>(random.Pick(1, 5000));
    AllLines(bytes, block, chunk, ends);
    if (HasFailure()) FAIL() << "block " << block << " chunk " << chunk;
  }
}

/// A file that notes the bytes of memory its reads were asked to fill: from the lowest
/// address to just past the highest.
class ReadsNoted : public StringInput {
 public:
  ReadsNoted(std::string bytes, std::size_t chunk, std::pair<const char*, const char*>& span)
      : StringInput(std::move(bytes), chunk), span_(span) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    if (span_.first == nullptr || buffer < span_.first) span_.first = buffer;
    if (buffer + size > span_.second) span_.second = buffer + size;
    return StringInput::Read(buffer, size);
  }

 private:
  std::pair<const char*, const char*>& span_;
};

// Zero bytes take no room: the buffer of a reader of 16 MiB of them, with a line at the end,
// stays at its block size, so that every read fills the one block.
TEST(LineReader, ZeroBytesTakeNoRoom) {
  std::string bytes(16 << 20, '\0');
  bytes += "A\r\n";
  std::pair<const char*, const char*> span{nullptr, nullptr};
  LineReader reader(std::make_unique<ReadsNoted>(bytes, 1 << 16, span), 1 << 16);
  std::vector<std::string> lines;
  reader.ForEachLine([&](std::string_view line) { lines.emplace_back(line); });
  EXPECT_EQ(lines, std::vector<std::string>{"A"});
  EXPECT_LE(span.second - span.first, std::ptrdiff_t{1} << 16);
}

/// A log that a writer changes once the reader's first read has returned.
class WrittenAfterTheFirstRead : public host::InputFile {
 public:
  WrittenAfterTheFirstRead(std::string before, std::string after) : bytes_(std::move(before)), after_(std::move(after)) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t got = ReadAt(at_, buffer, size);
    at_ += got;
    bytes_ = after_;
    return got;
  }
  std::uint64_t Size() override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    return offset >= bytes_.size() ? 0 : bytes_.copy(buffer, size, static_cast<std::size_t>(offset));
  }

 private:
  std::string bytes_;
  std::string after_;
  std::uint64_t at_ = 0;
};

// The reader's buffer ends with the end-of-file mark when a DOS writer steps back over it and
// writes its line and a new mark, or when a writer appends its line after it: the line is
// read as the writer wrote it, and the mark that ends the log now is where the judgement
// ends.
TEST(LineReader, ALineWrittenOverOrAfterTheMarkIsReadAsItIs) {
  const std::string before = "D\r\nA\r\n\x1a";
  const std::string charge = "$ 15:00:00  To 9, 1:00, done";
  for (const std::string& after : {"D\r\nA\r\n" + charge + "\r\n\x1a", before + charge + "\r\n\x1a"}) {
    for (const bool oneByOne : {false, true}) {
      LineReader reader(std::make_unique<WrittenAfterTheFirstRead>(before, after));
      reader.HoldUnendedLastLine();
      std::vector<std::string> lines;
      if (oneByOne) {
        while (!reader.AtEndOfFile()) lines.emplace_back(reader.ReadLine());
      } else {
        reader.ForEachLine([&](std::string_view line) { lines.emplace_back(line); });
      }
      EXPECT_EQ(lines, (std::vector<std::string>{"D", "A", charge})) << ::testing::PrintToString(after);
      EXPECT_TRUE(reader.StoppedAtCtrlZ());
      EXPECT_EQ(reader.EndOffset(), after.size() - 1);
    }
  }
}

TEST(LineReader, ReadingPastTheEndRaises62) {
  LineReader reader(std::make_unique<StringInput>("A\r\n"));
  EXPECT_EQ(reader.ReadLine(), "A");
  EXPECT_TRUE(reader.AtEndOfFile());
  EXPECT_EQ(testing::ErrorOf([&] { reader.ReadLine(); }), 62);
}

TEST(LineReader, EndOffsetIsWhereTheReadBytesEnd) {
  LineReader plain(std::make_unique<StringInput>("A\r\nBC\r\n", 2), 3);
  while (!plain.AtEndOfFile()) plain.ReadLine();
  EXPECT_EQ(plain.EndOffset(), 7u);
  // The end-of-file mark and what follows it were not judged: the offset is the mark's own.
  LineReader stopped(std::make_unique<StringInput>("A\r\n\x1a\r\n"));
  while (!stopped.AtEndOfFile()) stopped.ReadLine();
  EXPECT_EQ(stopped.EndOffset(), 3u);
  LineReader inside(std::make_unique<StringInput>("A\r\n\x1a" "BC"));
  while (!inside.AtEndOfFile()) inside.ReadLine();
  EXPECT_EQ(inside.EndOffset(), 6u);
}

// The masks mark the bytes that the plain rule marks one by one, for the line-end bytes of
// every rule, on windows of bytes of every value: near the stop bytes most often, so that a
// byte one bit away from a stop (0x0B, 0x10, 0x1B, 0x8A) meets the masks' shortcuts.
TEST(LineStopMask, MarksTheBytesThatIsLineStopMarks) {
  testing::RandomPicks random(23);
  static constexpr std::pair<char, char> kEnds[] = {{'\r', '\r'}, {'\n', '\n'}, {'\r', '\n'}};
  for (int i = 0; i < 3000; ++i) {
    const auto [a, b] = kEnds[i % std::size(kEnds)];
    char window[64];
    for (char& byte : window) {
      const int near = random.Pick(0, 3) == 0 ? random.Pick(0, 255) : random.Pick(0, 0x1f) ^ (random.Pick(0, 1) << 7);
      byte = static_cast<char>(near);
    }
    EXPECT_EQ(text_detail::LineStopMask(window, a, b), text_detail::StopsOneByOne(window, 64, a, b))
        << ::testing::PrintToString(std::string(window, 64));
    if (HasFailure()) return;
  }
}

TEST(FindLineStop, FindsTheFirstOfCrZeroAndCtrlZ) {
  std::string text(200, 'a');
  for (std::size_t at : {0u, 5u, 15u, 16u, 17u, 31u, 39u, 63u, 64u, 100u, 150u, 199u}) {
    for (char stop : {'\r', '\0', '\x1a'}) {
      std::string bytes = text;
      bytes[at] = stop;
      const char* found = FindLineStop(bytes.data(), bytes.data() + bytes.size());
      EXPECT_EQ(found - bytes.data(), static_cast<std::ptrdiff_t>(at)) << at;
    }
  }
  std::string none(133, '\n');
  EXPECT_EQ(FindLineStop(none.data(), none.data() + none.size()), none.data() + none.size());
  std::string stops(64, 'a');
  stops[0] = '\r';
  stops[13] = '\0';
  stops[63] = '\x1a';
  // Several stops in one window of 64 bytes: each is found in turn.
  const char* end = stops.data() + stops.size();
  const char* first = FindLineStop(stops.data(), end);
  const char* second = FindLineStop(first + 1, end);
  EXPECT_EQ(first - stops.data(), 0);
  EXPECT_EQ(second - stops.data(), 13);
  EXPECT_EQ(FindLineStop(second + 1, end) - stops.data(), 63);
}

class CollectingOutput : public host::OutputFile {
 public:
  void Write(std::string_view bytes) override {
    writes.emplace_back(bytes);
  }
  void Sync() override {}
  void Close() override {}
  std::vector<std::string> writes;
};

TEST(LineWriter, EndsLinesWithTheLineEndOfItsKind) {
  struct Collecting : host::OutputFile {
    void Write(std::string_view bytes) override { written.append(bytes); }
    void Sync() override {}
    void Close() override {}
    std::string written;
  } file;
  LineWriter writer(file);
  writer.WriteLine("a");
  writer.UseLineEnds(LineEnds::kLf);
  writer.WriteLine("b");
  writer.Flush();
  EXPECT_EQ(file.written, "a\r\nb\n");
}

TEST(LineWriter, EndsLinesWithCrLfAndWritesInBlocks) {
  CollectingOutput file;
  LineWriter writer(file);
  writer.WriteLine("A");
  writer.WriteLine("");
  EXPECT_TRUE(file.writes.empty());
  writer.Flush();
  ASSERT_EQ(file.writes.size(), 1u);
  EXPECT_EQ(file.writes[0], "A\r\n\r\n");
  std::string big(70000, 'x');
  writer.WriteLine(big);
  writer.Flush();
  std::string all;
  for (auto& w : file.writes) all += w;
  EXPECT_EQ(all, "A\r\n\r\n" + big + "\r\n");
}

}  // namespace
}  // namespace calltab

namespace calltab {
namespace {

// Found by fuzzing: the last line, reached after the buffer had been moved down, was taken
// from its old place.
TEST(LineReader, LastLineAfterTheBufferMovedDown) {
  EXPECT_EQ(AllLines("\r02", 50, 5), (std::vector<std::string>{"", "02"}));
  EXPECT_EQ(AllLines("AB\r\nCDE", 64, 1 << 20), (std::vector<std::string>{"AB", "CDE"}));
}

}  // namespace
}  // namespace calltab
