#pragma once
// The judgement of every line of the log, in one pass or, for a large log, in stretches on
// several threads at once. Each stretch starts where a line surely begins; its thread judges
// its lines from the first date line on after which nothing depends on the stretches before
// it, and the joining thread judges the lines before that and joins the stretches in the order
// of the log. The findings and FDLOG.TMP end exactly as one pass from the first line to the
// last leaves them. The stretches are scanned on host::OrderedPool's threads.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "config/settings.h"
#include "host/host.h"
#include "log/judged_log.h"
#include "log/update.h"

namespace calltab {

struct ScanOptions {
  /// Threads that scan stretches; 1 judges the log in one pass on the calling thread.
  unsigned threads = 1;
  /// The size in bytes of a stretch, before it is moved to the next sure line start.
  std::uint64_t stretchBytes = std::uint64_t{4} << 20;
  /// The bytes of lines a stretch's thread holds for the joining thread before its first date
  /// line; past them the joining thread reads the stretch itself, in one pass.
  std::uint64_t headBytes = std::uint64_t{1} << 20;
  /// The records that the findings keep: those that the run's printers print.
  RecordsKept kept = {};
};

/// As many threads as the processors the run may use, up to 16 (more gain little, since the
/// stretches are joined on one thread).
ScanOptions DefaultScanOptions();

/// Judges every line of the log (and writes the kept lines into `update`, when it is given:
/// the run updates exactly then) and gives exactly what JudgeInOnePass gives. Logs below two
/// stretches are judged in one pass. The new log's line ends are decided here, once.
JudgedLog JudgeLog(const Settings& settings, std::unique_ptr<host::InputFile> log, const ScanOptions& options,
                   UpdateFile* update);

}  // namespace calltab
