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

/// A Ctrl-Z that only Ctrl-Z, CR and LF bytes follow: the end-of-file mark.
bool EndsFile(const std::string& bytes, std::size_t i) {
  return bytes[i] == 26 && bytes.find_first_not_of("\x1a\r\n", i) == std::string::npos;
}

std::vector<std::string> OneByteAtATime(const std::string& bytes, LineEnds ends) {
  if (ends == LineEnds::kFirstDecides) {
    const std::size_t first = bytes.find_first_of("\r\n");
    ends = first != std::string::npos && bytes[first] == '\n' ? LineEnds::kLf : LineEnds::kCr;
  }
  std::vector<std::string> lines;
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n && !EndsFile(bytes, i)) {
    std::string line;
    while (i < n && !EndsFile(bytes, i)) {
      char c = bytes[i];
      if (c == '\0') {
        ++i;
        continue;
      }
      const bool crEnds = ends == LineEnds::kAny || (ends == LineEnds::kCr && !(line.size() > 0 && line.back() == '\n'));
      if (c == '\r' && crEnds) {
        ++i;
        if (i < n && bytes[i] == '\n') ++i;
        break;
      }
      if (c == '\n' && (ends == LineEnds::kLf || ends == LineEnds::kAny)) {
        if (ends == LineEnds::kLf && !line.empty() && line.back() == '\r') line.pop_back();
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
  const std::size_t block = 1 + data[0] % 64;
  const auto ends = static_cast<LineEnds>(data[0] / 64);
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
