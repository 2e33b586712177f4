// The whole program in-process on an arbitrary command line, configuration and log, in a file
// system in memory. Input: command line, "\xff\xfe", configuration, "\xff\xfe", log. The
// configuration is read after a first line that names the log, so that most inputs reach the
// scan. Every run must end through the dispatcher with status 0 or 1, or at a slip of the
// command line with status 2, one line on stderr and nothing printed or written; an update
// run that ends with status 0 must leave no FDLOG.TMP, and one that fails must leave the log
// as it was unless the new log had already replaced it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "input_parts.h"
#include "app/command_line.h"
#include "base/version.h"
#include "print/csv.h"
#include "print/printers.h"
#include "support/memory_file_system.h"
#include "support/test_host.h"

using calltab::fuzzing::NextPart;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::string commandLine(NextPart(rest));
  std::string config(NextPart(rest));
  std::string log(rest);
  calltab::testing::MemoryFileSystem files;
  files.files["CALLTAB.CFG"] = "LOGFILE FD.LOG\r\n" + config;
  files.files["FD.LOG"] = log;
  calltab::testing::RunResult result = calltab::testing::RunCalltab(commandLine, files, {"Y"});
  if (result.status == 2) {
    if (!result.lines.empty() || result.errors.size() != 1 || !result.errors[0].starts_with("calltab: ") ||
        !result.errors[0].ends_with(". Try 'calltab --help'.") || files.files["FD.LOG"] != log ||
        files.files.count("FDLOG.TMP") != 0) {
      __builtin_trap();
    }
    return 0;
  }
  if (result.status != 0 && result.status != 1) __builtin_trap();
  // With an output that owns stdout (-CSV, -JSON, -HTML) the console, banner first, is on
  // stderr, and stdout holds that output alone (and nothing when the run failed). --help,
  // --version and -q print no banner.
  calltab::testing::FixedClock clock;
  calltab::Warnings warnings;
  const calltab::CommandLine read = calltab::ReadCommandLine(commandLine, clock, warnings);
  const bool owned = calltab::StdoutOwned(read.settings);
  const bool csv = read.settings.Csv;
  const std::vector<std::string>& console = owned ? result.errors : result.lines;
  const bool banner = !console.empty() && console[0] == " CALLTAB v " CALLTAB_VERSION;
  const bool answered = read.request == calltab::Request::kUsage || read.request == calltab::Request::kVersion;
  if (banner == (answered || read.settings.Quiet)) __builtin_trap();
  if (banner && console.size() < 4) __builtin_trap();
  if (owned && result.status == 1 && !result.lines.empty()) __builtin_trap();
  if (csv && result.status == 0 && !result.lines.empty() && result.lines[0] != calltab::kCsvHeader) __builtin_trap();
  if (result.status == 0 && files.files.count("FDLOG.TMP") != 0 && files.files["FDLOG.TMP"] != "") {
    __builtin_trap();  // only the help request leaves FDLOG.TMP behind, and then empty
  }
  if (result.status == 1 && files.commits == 0 && files.files["FD.LOG"] != log) __builtin_trap();
  return 0;
}
