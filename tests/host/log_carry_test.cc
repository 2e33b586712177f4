// The copy of a live log's last bytes: a DOS writer steps back over the end-of-file mark and
// writes its line over it, so a mark read once may be the first byte of a line by the next read.

#include "host/log_carry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace calltab::host {
namespace {

/// A log that a writer changes between reads: read k (from 1) finds states[k - 1], and every
/// read after the last state finds the last.
class ChangingLog : public InputFile {
 public:
  explicit ChangingLog(std::vector<std::string> states) : states_(std::move(states)) {}
  std::size_t Read(char*, std::size_t) override { return 0; }
  std::uint64_t Size() override { return Now().size(); }
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    ++reads_;
    const std::string& now = Now();
    if (offset >= now.size()) return 0;
    return now.copy(buffer, size, static_cast<std::size_t>(offset));
  }

 private:
  const std::string& Now() const { return states_[std::min(std::max<std::size_t>(reads_, 1), states_.size()) - 1]; }
  std::vector<std::string> states_;
  std::size_t reads_ = 0;
};

class Collected : public OutputFile {
 public:
  void Write(std::string_view bytes) override { this->bytes.append(bytes); }
  void Sync() override {}
  void Close() override {}
  std::string bytes;
};

TEST(CarryLog, NeverWritesAMarkFromAnEarlierRead) {
  struct Case {
    std::string what;
    std::vector<std::string> states;
    std::uint64_t from;
    bool holdMark;
    std::size_t block;
    std::string carried;
    std::uint64_t end;
  } cases[] = {
      {"a DOS writer writes its line over the mark between two reads",
       {"AB\x1a", "ABcd\r\n\x1a"}, 0, true, 64, "ABcd\r\n", 6},
      {"a read that met the writer half way finds the old mark before new bytes",
       {"\x1a" "cd\r\n\x1a", "Xcd\r\n\x1a"}, 0, true, 64, "Xcd\r\n", 5},
      {"a mark that two reads find before the same bytes is carried as it stands",
       {"\x1a" "ab\r\n"}, 0, true, 64, "\x1a" "ab\r\n", 5},
      {"the mark at the end stays behind while it is held", {"ab\r\n\x1a\x1a"}, 0, true, 64, "ab\r\n", 4},
      {"the mark at the end is carried by the last read", {"ab\r\n\x1a\x1a"}, 0, false, 64, "ab\r\n\x1a\x1a", 6},
      {"from an offset, in blocks of two bytes", {"xxabcdef\x1a"}, 2, true, 2, "abcdef", 8},
      {"the last carry reads again from the mark that was held", {"abcd\x1a"}, 2, false, 64, "cd\x1a", 5},
  };
  for (const Case& c : cases) {
    ChangingLog log(c.states);
    Collected to;
    std::vector<char> block(c.block);
    EXPECT_EQ(CarryLog(log, c.from, c.holdMark, to, block), c.end) << c.what;
    EXPECT_EQ(to.bytes, c.carried) << c.what;
  }
}

}  // namespace
}  // namespace calltab::host
