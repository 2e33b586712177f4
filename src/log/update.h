#pragma once
// The log update: during the scan the lines that the analysis uses are collected in
// FDLOG.TMP in the current directory; after the scan they replace the log in one step, so
// that the log is at every moment either as it was or completely rewritten.

#include <cstdint>
#include <memory>
#include <string_view>

#include "config/settings.h"
#include "host/host.h"
#include "text/text_file.h"

namespace calltab {

inline constexpr std::string_view kUpdateFileName = "FDLOG.TMP";

/// FDLOG.TMP, open for writing while the log is scanned.
class UpdateFile {
 public:
  UpdateFile(std::unique_ptr<host::UpdateLock> lock, std::unique_ptr<host::OutputFile> file)
      : lock_(std::move(lock)), file_(std::move(file)), writer_(*file_) {}
  /// A run that ends before the update still leaves every collected line in the file.
  ~UpdateFile();
  /// The line end of the log the lines come from, which they keep; CR LF until told.
  void UseLineEnds(LineEnds ends) { writer_.UseLineEnds(ends); }
  void WriteLine(std::string_view line) { writer_.WriteLine(line); }
  /// Writes what is buffered and closes the file; every step is checked.
  void Close() {
    writer_.Flush();
    file_->Close();
  }
  /// What the file holds, read through the file this run created (never found again by name,
  /// which another program could have replaced); it stays readable after Close.
  std::unique_ptr<host::InputFile> ReadBack() {
    writer_.Flush();
    std::unique_ptr<host::InputFile> input = file_->ReadBack();
    if (!input) throw ProgramError(kInternalError, "FDLOG.TMP cannot be read back");
    return input;
  }

 private:
  std::unique_ptr<host::UpdateLock> lock_;  // held to the end of the run
  std::unique_ptr<host::OutputFile> file_;
  LineWriter writer_;
};

/// In an update run, creates FDLOG.TMP afresh (an entry of that name, a link included, is
/// removed first and never followed); null in any other run. Raises 75 when the log itself
/// is FDLOG.TMP.
std::unique_ptr<UpdateFile> OpenUpdateFile(const Settings& settings, host::FileSystem& files);

/// Closes FDLOG.TMP, replaces the log by its lines, then deletes FDLOG.TMP. `scannedEnd` is
/// the offset up to which the scan read the log: bytes that the mailer added after it are kept.
void FinishUpdate(UpdateFile& update, std::string_view logFileName, host::FileSystem& files,
                  std::uint64_t scannedEnd);

/// Writes the bytes of `kept` and then those of `target` from `targetFrom` on into a new
/// file that replaces `target`. A failure before the replacement leaves `target` untouched.
void CopyBack(host::FileSystem& files, host::InputFile& kept, std::string_view target, std::uint64_t targetFrom);

}  // namespace calltab
