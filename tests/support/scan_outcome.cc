#include "support/scan_outcome.h"

#include <bit>
#include <exception>

#include "frame/driver.h"
#include "frame/errors.h"
#include "log/scanner.h"
#include "log/update.h"
#include "support/memory_file_system.h"
#include "support/test_host.h"

namespace calltab::testing {

namespace {
std::vector<std::string> AsLines(const TextList& list) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < list.size(); ++i) lines.emplace_back(list[i]);
  return lines;
}
}  // namespace

ScanOutcome ScanWith(const std::string& log, const std::string& args, const ScanOptions& options,
                     const std::string* config) {
  MemoryFileSystem files;
  files.files["CALLTAB.CFG"] = config != nullptr ? *config : FixtureConfig();
  files.files["FD.LOG"] = log;
  RecordingConsole console;
  FixedClock clock;
  ScriptedKeyboard keys({"Y"});
  host::Host host{console, clock, keys, files, args};
  ProgramState state;
  ScanOutcome outcome;
  try {
    StartUp(state, host);
    ScanLog(state, files, options);
  } catch (const ProgramError& error) {
    outcome.error = error.number();
  } catch (const std::exception&) {
    outcome.error = -1;
  } catch (const InputEnded&) {
    outcome.error = -2;
  }
  state.Update.reset();  // what FDLOG.TMP held at a failure is written out
  outcome.report = AsLines(state.ReportLines);
  outcome.sent = AsLines(state.SentList);
  outcome.received = AsLines(state.ReceivedList);
  outcome.calls = state.CallCount;
  outcome.totalBits = std::bit_cast<std::uint64_t>(state.TotalCost);
  outcome.files = files.files;
  return outcome;
}

}  // namespace calltab::testing
