// The line reader over arbitrary bytes, in arbitrary block and read sizes and with each rule
// of line ends, against a reader that applies the rule one byte at a time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "text/text_file.h"
#include "support/test_host.h"

namespace {

using calltab::LineEnds;

std::vector<std::string> OneByteAtATime(const std::string& bytes, LineEnds ends) {
  if (ends == LineEnds::kFirstDecides) {
    const std::size_t first = bytes.find_first_of("\r\n");
    ends = first == std::string::npos                                       ? LineEnds::kCr
           : bytes[first] == '\n'                                           ? LineEnds::kLf
           : first + 1 < bytes.size() && bytes[first + 1] == '\n' ? LineEnds::kCrLf
                                                                            : LineEnds::kCr;
  }
  // The end-of-file mark: the first Ctrl-Z that only Ctrl-Z, CR and LF bytes follow. Every
  // other Ctrl-Z is a byte of its line, but for those before the line's first byte.
  std::size_t tail = bytes.size();
  while (tail > 0 && (bytes[tail - 1] == 26 || bytes[tail - 1] == '\r' || bytes[tail - 1] == '\n')) --tail;
  const std::size_t mark = bytes.find(static_cast<char>(26), tail);
  const std::size_t n = mark == std::string::npos ? bytes.size() : mark;
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < n) {
    std::string line;
    while (i < n) {
      char c = bytes[i];
      if (c == '\0' || (c == 26 && line.empty())) {
        ++i;
        continue;
      }
      const bool crEnds = ends == LineEnds::kAny || (ends == LineEnds::kCr && !(line.size() > 0 && line.back() == '\n'));
      if (c == '\r' && crEnds) {
        ++i;
        if (i < n && bytes[i] == '\n') ++i;
        break;
      }
      const bool afterCr = !line.empty() && line.back() == '\r';
      if (c == '\n' && (ends == LineEnds::kLf || ends == LineEnds::kAny || (ends == LineEnds::kCrLf && afterCr))) {
        if (ends != LineEnds::kAny && afterCr) line.pop_back();
        ++i;
        break;
      }
      line.push_back(c);
      ++i;
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const auto ends = static_cast<LineEnds>(data[0] % 5);
  const std::size_t block = 1 + data[0] / 5 % 64;
  const std::size_t chunk = 1 + data[1] % 16;
  std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  calltab::LineReader reader(std::make_unique<calltab::testing::StringInput>(bytes, chunk), block, ends);
  std::vector<std::string> lines;
  while (!reader.AtEndOfFile()) lines.emplace_back(reader.ReadLine());
  const std::vector<std::string> expected = OneByteAtATime(bytes, ends);
  if (lines != expected) __builtin_trap();
  calltab::LineReader fast(std::make_unique<calltab::testing::StringInput>(bytes, chunk), block, ends);
  std::vector<std::string> fastLines;
  fast.ForEachLine([&](std::string_view line) { fastLines.emplace_back(line); });
  if (fastLines != expected) __builtin_trap();
  return 0;
}
