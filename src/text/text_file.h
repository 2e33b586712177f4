#pragma once
// Text files line by line, as the old DOS runtime read and wrote them (the rule is
// CrEndsLine's). Written lines end with CR LF.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace calltab {

inline constexpr char kCtrlZ = 26;

/// The line-end rule of the DOS text files: a line ends at a CR, unless the last byte kept in
/// the line so far is an LF, after which the CR stays in the line; an LF right after a CR that
/// ended a line belongs to that line end; zero bytes are dropped; a Ctrl-Z ends the file.
/// Whether a CR met after `lineSoFar` (the line's kept bytes) ends the line.
inline bool CrEndsLine(std::string_view lineSoFar) { return lineSoFar.empty() || lineSoFar.back() != '\n'; }

/// Reads lines from a file through one buffer of large blocks. Each line is handed out as a
/// view into the buffer, valid until the next call; nothing is allocated per line.
class LineReader {
 public:
  static constexpr std::size_t kBlockSize = 256 * 1024;

  explicit LineReader(std::unique_ptr<host::InputFile> file, std::size_t blockSize = kBlockSize);

  /// True when the next byte would be the end of the file or a Ctrl-Z.
  bool AtEndOfFile();
  /// The next line without its line end; raises 62 at the end of the file.
  std::string_view ReadLine();
  /// Calls `visit` with every remaining line, in order. The common lines of a block, which
  /// end in CR inside it and hold no zero byte, are handed out straight from the block's index
  /// of line stops; every other line goes through ReadLine, which applies the whole rule.
  template <typename Visit>
  void ForEachLine(Visit&& visit) {
    std::string_view line;
    for (;;) {
      if (pendingLineFeed_) SkipPendingLineFeed();
      if (!stoppedAtCtrlZ_) {
        const char* data = buffer_.data();
        const std::uint32_t* stops = stops_.data();
        const std::size_t count = stopCount_;
        const std::size_t end = end_;
        std::size_t begin = begin_;
        std::size_t i = nextStop_;
        for (; i < count; ++i) {
          const std::size_t stop = stops[i];
          if (stop < begin) continue;
          // The first stop at or after `begin`: the bytes before it are the line, none dropped.
          if (data[stop] != '\r' || stop + 1 >= end || !CrEndsLine(std::string_view(data + begin, stop - begin))) {
            break;
          }
          const std::size_t next = stop + 1 + (data[stop + 1] == '\n' ? 1 : 0);
          begin_ = next;
          nextStop_ = i + 1;
          visit(std::string_view(data + begin, stop - begin));
          begin = next;
        }
        begin_ = begin;
        nextStop_ = i;
      }
      if (!NextLineSlowly(line)) return;
      visit(line);
    }
  }

  /// Offset just past the bytes of the file that the reader has taken as the file: where
  /// anything that was added to the file later begins.
  std::uint64_t EndOffset();
  /// Whether reading ended at a Ctrl-Z rather than at the end of the file.
  bool StoppedAtCtrlZ() const { return stoppedAtCtrlZ_; }

 private:
  bool NextLineSlowly(std::string_view& line);
  bool Refill();
  void SkipPendingLineFeed();
  /// Lists the offsets of every CR, zero byte and Ctrl-Z of the buffered data.
  void IndexStops();

  std::unique_ptr<host::InputFile> file_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // first unread byte
  std::size_t end_ = 0;    // one past the last byte read from the file
  std::uint64_t bytesRead_ = 0;
  bool endOfData_ = false;      // the file has no more bytes
  bool stoppedAtCtrlZ_ = false;  // a Ctrl-Z was met: nothing after it counts
  bool pendingLineFeed_ = false;  // the last line ended at a CR whose LF is not yet seen
  // The offsets of the stop bytes in [begin_, end_) as of the last refill, in order, and the
  // first of them that may lie at or after begin_. Found for a whole block at once, so that
  // the common line takes a lookup instead of a search.
  std::vector<std::uint32_t> stops_;  // room for one a byte; stopCount_ are in use
  std::size_t stopCount_ = 0;
  std::size_t nextStop_ = 0;
};

/// Writes lines ending in CR LF through a large block buffer; every block write is checked
/// by the host file.
class LineWriter {
 public:
  explicit LineWriter(host::OutputFile& file) : file_(file) { buffer_.reserve(kBlockSize); }
  void WriteLine(std::string_view text);
  void WriteBytes(std::string_view bytes);
  /// Hands the buffered bytes to the file.
  void Flush();

 private:
  static constexpr std::size_t kBlockSize = 64 * 1024;
  host::OutputFile& file_;
  std::string buffer_;
};

/// The first offset in [from, limit) at which a line surely begins, judged from the file's
/// bytes before `limit` alone: just past a CR (and the LF that belongs to it) whose previous
/// byte is neither LF nor a zero byte. Such a CR ends a line whatever came before it, so a
/// reader started there hands out the same lines as one that read the file from its start
/// (up to a Ctrl-Z, after which nothing is a line). nullopt when there is none.
std::optional<std::uint64_t> FindSureLineStart(host::InputFile& file, std::uint64_t from,
                                               std::uint64_t limit);

/// Finds the first CR, zero byte or Ctrl-Z in [from, to); `to` when there is none.
const char* FindLineStop(const char* from, const char* to);

/// One bit for each CR, zero byte or Ctrl-Z among the 64 bytes from `from`, bit 0 first.
std::uint64_t LineStopMask(const char* from);

}  // namespace calltab
