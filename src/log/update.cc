#include "log/update.h"

#include <vector>

namespace calltab {

UpdateFile::~UpdateFile() {
  try {
    writer_.Flush();
  } catch (const ProgramError&) {
    // The run is ending with its own error already; the lines that could not be written are
    // lost from FDLOG.TMP only, never from the log.
  }
}

std::unique_ptr<UpdateFile> OpenUpdateFile(const Settings& settings, host::FileSystem& files) {
  if (!settings.UpdateLog) return nullptr;
  // FDLOG.TMP is emptied when it is created: a log of that name would be lost with it.
  if (!settings.LogFileName.empty() && files.IsWorkFile(settings.LogFileName, settings.WorkFileName)) {
    throw ProgramError(kAccessDenied, settings.LogFileName, "the log is the work file FDLOG.TMP, which an update run empties")
        .Because(Cause::kLogIsWorkFile);
  }
  // A device or a FIFO would become a regular file, and a file this user may not write would
  // be replaced through the folder's rights: neither is rewritten.
  if (!settings.LogFileName.empty()) files.CheckReplaceable(settings.LogFileName);
  // Taken before FDLOG.TMP is touched: a second run would empty the first run's file.
  std::unique_ptr<host::UpdateLock> lock = files.LockForUpdate(settings.LogFileName, settings.WorkFileName);
  return std::make_unique<UpdateFile>(std::move(lock), files.CreateWorkFile(settings.WorkFileName), settings.WorkFileName);
}


namespace {
/// Copies what `from` holds from where it is on; gives the bytes copied.
std::uint64_t CopyRest(host::InputFile& from, host::OutputFile& to) {
  std::vector<char> block(LineReader::kBlockSize);
  std::uint64_t copied = 0;
  while (std::size_t got = from.Read(block.data(), block.size())) {
    to.Write(std::string_view(block.data(), got));
    copied += got;
  }
  return copied;
}
}  // namespace

void CopyBack(host::FileSystem& files, host::InputFile& kept, std::string_view target, const ScannedLog& scanned,
              host::Appenders appenders, bool& replaced) {
  // FDLOG.TMP holds only lines this program wrote, each with the log's line end: copying its
  // bytes gives exactly the lines that reading and rewriting them one by one would.
  std::unique_ptr<host::ReplacementFile> replacement = files.CreateReplacement(target, scanned.identity);
  try {
    CopyRest(kept, *replacement);
    replacement->Commit(scanned, appenders);
  } catch (const ProgramError&) {
    replaced = replacement->Replaced();
    throw;
  }
}

void FinishUpdate(UpdateFile& update, std::string_view logFileName, host::FileSystem& files,
                  const ScannedLog& scanned, host::Appenders appenders) {
  std::unique_ptr<host::InputFile> kept = update.ReadBack();
  update.Close();
  bool replaced = false;
  try {
    CopyBack(files, *kept, logFileName, scanned, appenders, replaced);
  } catch (const ProgramError&) {
    // The log holds FDLOG.TMP's lines once it is replaced: a copy left beside it would only
    // invite a second use.
    if (replaced) {
      kept.reset();
      try {
        files.DeleteWorkFile(update.name());
      } catch (const ProgramError&) {
        // The failure that ended the commit is the one to report.
      }
    }
    throw;
  }
  kept.reset();
  files.DeleteWorkFile(update.name());
}

}  // namespace calltab
