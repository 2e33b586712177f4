// The command-line reader over arbitrary command lines and dates of today: it returns, with
// no error or error 6 (a value too large), and raises nothing.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "support/test_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  char today[16];
  std::snprintf(today, sizeof today, "%02d-%02d-%04d", 1 + data[0] % 12, 1 + data[1] % 31,
                1980 + data[2] % 120);
  calltab::testing::FixedClock clock(today);
  std::string line(reinterpret_cast<const char*>(data) + 3, size - 3);
  calltab::Warnings warnings;
  const calltab::CommandLine read = calltab::ReadCommandLine(line, clock, warnings);
  if (read.error && read.error->number() != calltab::kOverflow) __builtin_trap();
  return 0;
}
