#pragma once
// The log update: during the scan the lines that the analysis uses are collected in
// FDLOG.TMP (in the current directory, or beside a log named by --config or --log); after
// the scan they replace the log in one step, so that the log is at every moment either as it
// was or completely rewritten.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "host/host.h"
#include "text/text_file.h"

namespace calltab {

inline constexpr std::string_view kUpdateFileName = "FDLOG.TMP";

/// FDLOG.TMP, open for writing while the log is scanned.
class UpdateFile {
 public:
  UpdateFile(std::unique_ptr<host::UpdateLock> lock, std::unique_ptr<host::OutputFile> file,
             std::string name = std::string(kUpdateFileName))
      : lock_(std::move(lock)), file_(std::move(file)), writer_(*file_), name_(std::move(name)) {}
  /// The name it was created under, which deletes it.
  const std::string& name() const { return name_; }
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
  std::string name_;
};

/// In an update run, creates FDLOG.TMP afresh under exactly that name (an entry of that name,
/// a link included, is removed first and never followed; a name in other letters is never
/// touched); null in any other run. Raises 75 when the log itself is FDLOG.TMP or may not be
/// replaced.
std::unique_ptr<UpdateFile> OpenUpdateFile(const Settings& settings, host::FileSystem& files);

/// The log as the scan read it: which file it was, held open to the commit, the offset up to
/// which its lines were judged and the bytes just before it. Bytes from there on (an unended
/// last line, the end-of-file mark, what the mailer added meanwhile) are carried whole onto the
/// end of the new log.
using ScannedLog = host::ScannedFile;

/// Closes FDLOG.TMP, replaces the log by its lines, then deletes FDLOG.TMP. Called last in a
/// run, once the report is out. A failure once the log is replaced deletes FDLOG.TMP too: its
/// lines are in the log.
void FinishUpdate(UpdateFile& update, std::string_view logFileName, host::FileSystem& files,
                  const ScannedLog& scanned, host::Appenders appenders);

/// Writes the bytes of `kept` into a new file that then replaces `target` with the bytes of
/// `target` from `scanned.judgedEnd` on. A failure before the replacement leaves `target`
/// untouched. Gives whether `target` was replaced when it raises.
void CopyBack(host::FileSystem& files, host::InputFile& kept, std::string_view target, const ScannedLog& scanned,
              host::Appenders appenders, bool& replaced);

}  // namespace calltab
