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
  if (!settings.LogFileName.empty() && files.SameFile(settings.LogFileName, kUpdateFileName)) {
    throw ProgramError(kAccessDenied, settings.LogFileName + ": the log is the work file FDLOG.TMP, which an update run empties");
  }
  // A device or a FIFO would become a regular file, and a file this user may not write would
  // be replaced through the folder's rights: neither is rewritten.
  if (!settings.LogFileName.empty()) files.CheckReplaceable(settings.LogFileName);
  // Taken before FDLOG.TMP is touched: a second run would empty the first run's file.
  std::unique_ptr<host::UpdateLock> lock = files.LockForUpdate(settings.LogFileName);
  return std::make_unique<UpdateFile>(std::move(lock), files.CreateFresh(kUpdateFileName));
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

void CopyBack(host::FileSystem& files, host::InputFile& kept, std::string_view target, std::uint64_t targetFrom) {
  // FDLOG.TMP holds only lines this program wrote, each with the log's line end: copying its
  // bytes gives exactly the lines that reading and rewriting them one by one would.
  std::unique_ptr<host::ReplacementFile> replacement = files.CreateReplacement(target);
  CopyRest(kept, *replacement);
  // What the mailer wrote to its log while the scan ran was not analysed: it stays whole. It
  // is copied before the sync, and once more right before the rename for what came during it.
  std::unique_ptr<host::InputFile> log = files.OpenForReading(target);
  log->SeekTo(targetFrom);
  CopyRest(*log, *replacement);
  replacement->Sync();
  CopyRest(*log, *replacement);
  replacement->Commit();
  // A line that reached the old file after that copy is read through the descriptor still
  // open on it, until a read finds nothing new. (A program that keeps the log open across
  // the rename writes into the old file from then on; that cannot be followed.)
  while (CopyRest(*log, *replacement) > 0) {
  }
  replacement->Sync();
  replacement->Close();
}

void FinishUpdate(UpdateFile& update, std::string_view logFileName, host::FileSystem& files,
                  std::uint64_t scannedEnd) {
  std::unique_ptr<host::InputFile> kept = update.ReadBack();
  update.Close();
  CopyBack(files, *kept, logFileName, scannedEnd);
  kept.reset();
  files.DeleteFile(kUpdateFileName);
}

}  // namespace calltab
