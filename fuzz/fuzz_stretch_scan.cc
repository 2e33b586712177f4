// The scan in stretches against the scan in one pass, on an arbitrary command line,
// configuration and log. Input: a byte for the stretch size, a byte for the threads, then
// command line, "\xff\xfe", configuration, "\xff\xfe", log. Both scans must leave the same
// report, lists, totals, error and files behind.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "input_parts.h"
#include "support/scan_outcome.h"

using calltab::fuzzing::NextPart;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  calltab::ScanOptions stretched;
  stretched.stretchBytes = 1 + data[0] % 64;
  stretched.threads = 2 + data[1] % 3;
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string commandLine(NextPart(rest));
  const std::string config = "LOGFILE FD.LOG\r\n" + std::string(NextPart(rest));
  const std::string log(rest);
  const calltab::ScanOptions onePass{1, 0};
  if (calltab::testing::ScanWith(log, commandLine, onePass, &config) !=
      calltab::testing::ScanWith(log, commandLine, stretched, &config)) {
    __builtin_trap();
  }
  return 0;
}
