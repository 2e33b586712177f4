#pragma once
// Text files line by line, as the old DOS runtime read and wrote them, and as Linux writes
// them. The line-end rules are LineEnds'; written lines end with the line end of their kind.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "host/host.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace calltab {

inline constexpr char kCtrlZ = 26;

/// How lines end. In every kind zero bytes are dropped, and a Ctrl-Z that only Ctrl-Z, CR and
/// LF bytes follow (the DOS end-of-file mark) ends the file; any other Ctrl-Z is a byte of its
/// line, since a name that a remote system sent may hold one, except at the start of a line:
/// there it is an old end-of-file mark that a writer appended its line after.
enum class LineEnds {
  /// The DOS rule: a line ends at a CR, unless the last byte kept in the line so far is an LF,
  /// after which the CR stays in the line (CrEndsLine); an LF right after a CR that ended a
  /// line belongs to that line end.
  kCr,
  /// The Linux rule: a line ends at an LF; a CR just before it belongs to the line end, any
  /// other CR stays in its line.
  kLf,
  /// CR, LF and CR LF each end a line.
  kAny,
  /// The rule of a DOS log written CR LF: a line ends at an LF whose previous kept byte is a
  /// CR, which belongs to the line end; a lone CR or a lone LF is a byte of its line, so that
  /// a name holding one can neither end a line nor join two.
  kCrLf,
  /// A log's rule: kLf when the first CR or LF byte of the file is an LF, kCrLf when it is a
  /// CR followed by an LF, otherwise kCr.
  kFirstDecides,
};

/// Whether a CR met after `lineSoFar` (the line's kept bytes) ends the line, by the DOS rule.
inline bool CrEndsLine(std::string_view lineSoFar) { return lineSoFar.empty() || lineSoFar.back() != '\n'; }

/// The rule of kFirstDecides for a first line-end byte (CR or LF) and the byte after it;
/// kCr when there is none.
inline LineEnds DecidedBy(std::optional<char> firstLineEnd, std::optional<char> next) {
  if (firstLineEnd == '\n') return LineEnds::kLf;
  return firstLineEnd == '\r' && next == '\n' ? LineEnds::kCrLf : LineEnds::kCr;
}

/// The line end that lines written in the manner of a file with `ends` take.
inline std::string_view LineEndText(LineEnds ends) { return ends == LineEnds::kLf ? "\n" : "\r\n"; }

/// Bytes in one block of memory that grows in place where the host can (realloc moves the
/// pages of a large block instead of copying them), never zero-filled: a line of a GiB takes
/// little more than a GiB.
class GrowingBuffer {
 public:
  explicit GrowingBuffer(std::size_t size);
  ~GrowingBuffer() { std::free(data_); }
  GrowingBuffer(const GrowingBuffer&) = delete;
  GrowingBuffer& operator=(const GrowingBuffer&) = delete;
  GrowingBuffer(GrowingBuffer&& other) noexcept : data_(other.data_), size_(other.size_) {
    other.data_ = nullptr;
    other.size_ = 0;
  }
  char* data() { return data_; }
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  char& operator[](std::size_t i) { return data_[i]; }
  /// Twice the size, the bytes kept; throws std::bad_alloc when there is no memory.
  void Grow();

 private:
  char* data_;
  std::size_t size_;
};

// The stops of a line's reading (its line-end byte, a zero byte or a Ctrl-Z), found 64 bytes
// at a time; here, so that the reader's line loop is made inline in the scan.
namespace text_detail {

/// Whether `c` is `a`, `b`, a zero byte or a Ctrl-Z: the plain rule that the masks compute.
inline bool IsLineStop(char c, char a, char b) { return c == a || c == b || c == '\0' || c == kCtrlZ; }

/// One bit for each `a`, `b`, zero byte or Ctrl-Z among the first `size` bytes (at most 64)
/// from `from`, bit 0 first, looked at one by one.
inline std::uint64_t StopsOneByOne(const char* from, std::size_t size, char a, char b) {
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (IsLineStop(from[i], a, b)) mask |= std::uint64_t{1} << i;
  }
  return mask;
}

#if defined(__x86_64__)
/// The bytes of `bytes` that are `a`, `b` or a Ctrl-Z. A line end that differs from Ctrl-Z in
/// one bit alone, as LF (0x0A against 0x1A) does, is found with it by one compare of the bytes
/// with that bit set: the LF rules' windows take a compare less.
inline __m128i EndsAndCtrlZ(__m128i bytes, char a, char b) {
  const auto oneBit = static_cast<char>(a ^ kCtrlZ);
  if (a == b && (oneBit & (oneBit - 1)) == 0) {
    return _mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(oneBit)), _mm_set1_epi8(kCtrlZ | oneBit));
  }
  const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(a)), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(b)));
  return _mm_or_si128(ends, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kCtrlZ)));
}
#endif

/// One bit for each `a`, `b`, zero byte or Ctrl-Z among the 64 bytes from `from`, bit 0 first.
inline std::uint64_t LineStopMask(const char* from, char a, char b) {
#if defined(__x86_64__)
  std::uint64_t mask = 0;
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * part));
    const __m128i hits = _mm_or_si128(EndsAndCtrlZ(bytes, a, b), _mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
    mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits))) << (16 * part);
  }
  return mask;
#else
  return StopsOneByOne(from, 64, a, b);
#endif
}

}  // namespace text_detail

/// Reads lines from a file through one buffer of large blocks. Each line is handed out as a
/// view into the buffer, valid until the next call; nothing is allocated per line.
class LineReader {
 public:
  static constexpr std::size_t kBlockSize = 256 * 1024;

  explicit LineReader(std::unique_ptr<host::InputFile> file, std::size_t blockSize = kBlockSize,
                      LineEnds ends = LineEnds::kFirstDecides);

  /// True when the next byte would be the end of the file or its end-of-file mark.
  bool AtEndOfFile();
  /// The next line without its line end; raises 62 at the end of the file.
  std::string_view ReadLine();
  /// Calls `visit` with every remaining line, in order. The common lines of a block, which
  /// end inside it and hold no zero byte, are cut straight from the masks of its stop bytes;
  /// every other line goes through ReadLine, which applies the whole rule.
  template <typename Visit>
  void ForEachLine(Visit&& visit) {
    std::string_view line;
    for (;;) {
      if (pendingLineFeed_) SkipPendingLineFeed();
      if (!stoppedAtCtrlZ_) {
        if (ends_ == LineEnds::kCrLf) {
          LinesFromMasks<LineEnds::kCrLf>(visit);
        } else if (ends_ == LineEnds::kLf) {
          LinesFromMasks<LineEnds::kLf>(visit);
        } else if (ends_ == LineEnds::kCr) {
          LinesFromMasks<LineEnds::kCr>(visit);
        } else if (ends_ == LineEnds::kAny) {
          LinesFromMasks<LineEnds::kAny>(visit);
        }
      }
      if (!NextLineSlowly(line)) return;
      visit(line);
    }
  }

  /// The rule by which this reader ends lines; for a log, kCr until its first CR or LF.
  LineEnds lineEnds() const { return ends_ == LineEnds::kFirstDecides ? LineEnds::kCr : ends_; }

  /// From now on a last line that the file (or its end-of-file mark) ends without a line end
  /// is not handed out: its writer may not have finished it. EndOffset then points at its
  /// first byte.
  void HoldUnendedLastLine() { holdUnendedLine_ = true; }
  /// Whether a last line was held back.
  bool HeldLastLine() const { return heldFrom_.has_value(); }
  /// Whether the last line ended at a CR that the last byte read is: an LF that the file
  /// gets there later belongs to that line end.
  bool LineFeedMayFollow() const { return lineFeedMayFollow_; }

  /// Offset just past the bytes of the file that the reader has taken as the file: where
  /// anything that was added to the file later begins.
  std::uint64_t EndOffset();
  /// Whether reading ended at the end-of-file mark rather than at the end of the file.
  bool StoppedAtCtrlZ() const { return stoppedAtCtrlZ_; }
  /// The reader reads bytes [offset, ...) of `whole`: whether a Ctrl-Z is the end-of-file
  /// mark is judged by what follows it there, past the end of what this reader reads. No
  /// Ctrl-Z before `noMarkBefore` in `whole` is the mark: a byte of another kind follows it.
  void JudgeEndMarkIn(host::InputFile& whole, std::uint64_t offset, std::uint64_t noMarkBefore = 0) {
    whole_ = &whole;
    wholeOffset_ = offset;
    notMarkBefore_ = noMarkBefore;
  }

 private:
  /// Hands out the lines from begin_ on that end at a line end within the buffer, up to the
  /// first that needs the whole rule. The stops are found a window of 64 bytes at a time; the
  /// lines that end in the last bytes of the buffer, fewer than a window, are left to ReadLine.
  template <LineEnds kEnds, typename Visit>
  void LinesFromMasks(Visit& visit) {
    constexpr char kEnd = kEnds == LineEnds::kCr || kEnds == LineEnds::kAny ? '\r' : '\n';
    constexpr char kOtherEnd = kEnds == LineEnds::kAny ? '\n' : kEnd;
    const char* data = buffer_.data();
    const std::size_t end = end_;
    std::size_t begin = begin_;
    if (end - begin < 64) return;
    const std::size_t lastWindow = end - 64;
    for (std::size_t window = begin; window <= lastWindow; window += 64) {
      for (std::uint64_t stops = text_detail::LineStopMask(data + window, kEnd, kOtherEnd); stops != 0;
           stops &= stops - 1) {
        const std::size_t stop = window + static_cast<std::size_t>(__builtin_ctzll(stops));
        if constexpr (kEnds == LineEnds::kAny) {
          // The LF of a CR LF, which ended the line before with its CR, in this window or, when
          // the CR was the last byte of the one before, in the next.
          if (stop < begin) continue;
        }
        // The first stop at or after `begin`: the bytes before it are the line, none dropped.
        std::size_t next;
        std::size_t length = stop - begin;
        if constexpr (kEnds == LineEnds::kAny) {
          if (data[stop] == '\n') {
            next = stop + 1;
          } else {
            if (data[stop] != '\r' || stop + 1 >= end) return;
            next = data[stop + 1] == '\n' ? stop + 2 : stop + 1;
          }
        } else if constexpr (kEnds == LineEnds::kCrLf) {
          // The stop and the byte before it, compared as one: CR LF ends the line.
          if (length == 0 || std::string_view(data + stop - 1, 2) != "\r\n") return;
          --length;
          next = stop + 1;
        } else if constexpr (kEnds == LineEnds::kLf) {
          if (data[stop] != '\n') return;
          if (length > 0 && data[stop - 1] == '\r') --length;
          next = stop + 1;
        } else {
          if (data[stop] != '\r' || stop + 1 >= end || !CrEndsLine(std::string_view(data + begin, length))) return;
          next = stop + 1 + (data[stop + 1] == '\n' ? 1 : 0);
        }
        begin_ = next;
        visit(std::string_view(data + begin, length));
        begin = next;
      }
    }
  }

  bool NextLineSlowly(std::string_view& line);
  /// A line that the end of the file or its end-of-file mark ends, which begins at
  /// `lineOffset`: nothing, and held from there, when such a line is held back.
  std::string_view Unended(std::string_view line, std::uint64_t lineOffset);
  bool Refill();
  /// Reads the next block onto the end of the buffer, which keeps its place (it grows when
  /// full); false at the end of the file.
  bool ReadOn();
  /// Settles the rule of kFirstDecides by the bytes read from `from` on.
  void DecideLineEnds(std::size_t from);
  /// The bytes that stop a line's reading by the rule: both the same when there is one.
  char FirstEndByte() const { return ends_ == LineEnds::kCr || ends_ == LineEnds::kAny ? '\r' : '\n'; }
  char SecondEndByte() const { return ends_ == LineEnds::kCr || ends_ == LineEnds::kFirstDecides ? '\r' : '\n'; }
  void SkipPendingLineFeed();
  /// Whether the Ctrl-Z at buffer_[at] is the end-of-file mark: only Ctrl-Z, CR and LF follow.
  /// When that turns on bytes past the buffer, the bytes from the Ctrl-Z on are read again
  /// into the buffer first, since a DOS writer may have written its line over the mark since
  /// they were read: buffer_[at] may then be another byte.
  bool IsEndMark(std::size_t at);
  /// IsEndMark for a file that is read in order only (a pipe): the bytes after the Ctrl-Z are
  /// read on into the buffer.
  bool IsEndMarkReadingOn(std::size_t at);
  std::unique_ptr<host::InputFile> file_;
  LineEnds ends_;
  const std::size_t blockSize_;
  GrowingBuffer buffer_;
  std::size_t begin_ = 0;  // first unread byte
  std::size_t end_ = 0;    // one past the last byte read from the file
  std::uint64_t bytesRead_ = 0;
  bool endOfData_ = false;      // the file has no more bytes
  bool stoppedAtCtrlZ_ = false;  // the end-of-file mark was met: nothing after it counts
  host::InputFile* whole_;        // where the bytes after a Ctrl-Z are looked up
  std::uint64_t wholeOffset_ = 0;
  std::uint64_t notMarkBefore_ = 0;  // in `whole_`: no Ctrl-Z before it is the mark
  bool pendingLineFeed_ = false;  // the last line ended at a CR whose LF is not yet seen
  bool lineFeedMayFollow_ = false;  // that CR is the last byte read
  bool holdUnendedLine_ = false;
  std::optional<std::uint64_t> heldFrom_;  // where the held last line begins
};

/// Writes lines through a large block buffer; every block write is checked by the host file.
class LineWriter {
 public:
  explicit LineWriter(host::OutputFile& file) : file_(file) { buffer_.reserve(kBlockSize); }
  /// The line end of the lines written from now on; CR LF until told otherwise. By the DOS
  /// rule the next line ends with a lone CR, so that a file whose first line that is reads by
  /// the same rule.
  void UseLineEnds(LineEnds ends) {
    lineEnd_ = LineEndText(ends);
    loneCrNext_ = ends == LineEnds::kCr;
    rule_ = ends;
  }
  void WriteLine(std::string_view text);
  void WriteBytes(std::string_view bytes);
  /// Hands the buffered bytes to the file.
  void Flush();

 private:
  static constexpr std::size_t kBlockSize = 64 * 1024;
  host::OutputFile& file_;
  std::string buffer_;
  std::string_view lineEnd_ = "\r\n";
  bool loneCrNext_ = false;
  bool afterLoneCr_ = false;  // the last line written ended with a lone CR
  std::optional<LineEnds> rule_;  // the rule the file is to be read by, until its first line
};

/// The first offset in [from, limit) at which a line surely begins, judged from the file's
/// bytes before `limit` alone. By the LF rule that is just past any LF, by the CR LF rule just
/// past an LF that a CR comes just before. By the CR rule it is just past a CR (and the LF
/// that belongs to it) whose previous byte is neither LF nor a zero byte: such a CR ends a
/// line whatever came before it. A reader started there hands out the
/// same lines as one that read the file from its start, when `limit` is at most the offset of
/// the end-of-file mark (FindEndMark), after which nothing is a line. nullopt when there is
/// none.
std::optional<std::uint64_t> FindSureLineStart(host::InputFile& file, std::uint64_t from,
                                               std::uint64_t limit, LineEnds ends = LineEnds::kCr);

/// The rule of a log (kFirstDecides) found from its bytes: kLf, kCrLf or kCr.
LineEnds DetectLineEnds(host::InputFile& file);

/// The run of Ctrl-Z, CR and LF bytes that the first `size` bytes of a file end with: no
/// Ctrl-Z before `tailStart` is the end-of-file mark, and `mark` is the mark's offset (`size`
/// when there is none). Read from the end backwards, so it costs the length of the run.
struct EndMarkPlace {
  std::uint64_t tailStart = 0;
  std::uint64_t mark = 0;
};
EndMarkPlace FindEndMark(host::InputFile& file, std::uint64_t size);

/// Finds the first `a`, `b`, zero byte or Ctrl-Z in [from, to); `to` when there is none.
const char* FindLineStop(const char* from, const char* to, char a = '\r', char b = '\r');

}  // namespace calltab
