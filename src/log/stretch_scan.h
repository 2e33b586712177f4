#pragma once
// A large log scanned in stretches on several threads at once. Each stretch starts where a
// line surely begins; the lines before its first date line that can be judged without the
// stretches before it are judged by the thread that joins the stretches, in the order of the
// log. The run's state ends exactly as one scan from the first line to the last leaves it.

#include <cstdint>

#include "frame/program_state.h"
#include "host/host.h"

namespace calltab {

struct ScanOptions {
  /// Threads that scan stretches; 1 scans the log in one pass on the calling thread.
  unsigned threads = 1;
  /// The size in bytes of a stretch, before it is moved to the next sure line start.
  std::uint64_t stretchBytes = std::uint64_t{4} << 20;
};

/// As many threads as the processors the run may use, up to 8 (more gain little, since the stretches
/// are joined on one thread).
ScanOptions DefaultScanOptions();

/// Scans the whole log, judging every line into the state, and gives the offset up to which
/// the log was read (its size after a Ctrl-Z). Logs below two stretches are scanned in one pass.
std::uint64_t ScanLogFile(ProgramState& state, std::unique_ptr<host::InputFile> log,
                          const ScanOptions& options);

}  // namespace calltab
