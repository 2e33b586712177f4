// The line reader over arbitrary bytes, in arbitrary block and read sizes, against a reader
// that applies the line rules one byte at a time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "text/text_file.h"
#include "support/test_host.h"

namespace {

std::vector<std::string> OneByteAtATime(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n && bytes[i] != 26) {
    std::string line;
    while (i < n && bytes[i] != 26) {
      char c = bytes[i];
      if (c == '\0') {
        ++i;
        continue;
      }
      if (c == '\r' && !(line.size() > 0 && line.back() == '\n')) {
        ++i;
        if (i < n && bytes[i] == '\n') ++i;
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
  const std::size_t chunk = 1 + data[1] % 16;
  std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  calltab::LineReader reader(std::make_unique<calltab::testing::StringInput>(bytes, chunk), block);
  std::vector<std::string> lines;
  while (!reader.AtEndOfFile()) lines.emplace_back(reader.ReadLine());
  const std::vector<std::string> expected = OneByteAtATime(bytes);
  if (lines != expected) __builtin_trap();
  calltab::LineReader fast(std::make_unique<calltab::testing::StringInput>(bytes, chunk), block);
  std::vector<std::string> fastLines;
  fast.ForEachLine([&](std::string_view line) { fastLines.emplace_back(line); });
  if (fastLines != expected) __builtin_trap();
  return 0;
}
