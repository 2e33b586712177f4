#include "text/text_file.h"

#include <algorithm>
#include <cstring>

#include "base/errors.h"

namespace calltab {

const char* FindLineStop(const char* from, const char* to, char a, char b) {
  for (; to - from >= 64; from += 64) {
    if (std::uint64_t mask = text_detail::LineStopMask(from, a, b)) return from + __builtin_ctzll(mask);
  }
  const std::uint64_t rest = text_detail::StopsOneByOne(from, static_cast<std::size_t>(to - from), a, b);
  return rest != 0 ? from + __builtin_ctzll(rest) : to;
}

namespace {

/// Fills `size` bytes of `buffer` from `offset` up to `limit` or the end of the file; gives
/// the bytes read.
std::size_t ReadFully(host::InputFile& file, std::uint64_t offset, std::uint64_t limit, char* buffer,
                      std::size_t size) {
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, limit - offset));
  std::size_t got = 0;
  while (got < wanted) {
    const std::size_t n = file.ReadAt(offset + got, buffer + got, wanted - got);
    if (n == 0) break;
    got += n;
  }
  return got;
}

/// Just past the first LF at or after `from` - 1 (by the CR LF rule, the first such LF that
/// a CR comes just before), when that lies below `limit`.
std::optional<std::uint64_t> FindLineStartAfterLf(host::InputFile& file, std::uint64_t from, std::uint64_t limit,
                                                  bool afterCrOnly) {
  // An LF at `base` + i is judged with the byte before it: consecutive windows overlap by one
  // byte, whose LF the window before judged.
  std::uint64_t base = from >= 2 ? from - 2 : 0;
  char window[64 * 1024];
  while (base < limit) {
    const std::size_t got = ReadFully(file, base, limit, window, sizeof window);
    if (got == 0) return std::nullopt;
    for (std::size_t i = base == 0 ? 0 : 1; i < got; ++i) {
      const void* lf = std::memchr(window + i, '\n', got - i);
      if (lf == nullptr) break;
      i = static_cast<std::size_t>(static_cast<const char*>(lf) - window);
      const std::uint64_t start = base + i + 1;
      if (start < from || (afterCrOnly && (i == 0 || window[i - 1] != '\r'))) continue;
      if (start >= limit) return std::nullopt;
      return start;
    }
    if (got < sizeof window || base + got >= limit) return std::nullopt;
    base += got - 1;
  }
  return std::nullopt;
}

}  // namespace

LineEnds DetectLineEnds(host::InputFile& file) {
  char window[64 * 1024];
  for (std::uint64_t at = 0;;) {
    const std::size_t got = file.ReadAt(at, window, sizeof window);
    if (got == 0) return DecidedBy(std::nullopt, std::nullopt);
    for (std::size_t i = 0; i < got; ++i) {
      if (window[i] != '\r' && window[i] != '\n') continue;
      char next;
      if (i + 1 < got) return DecidedBy(window[i], window[i + 1]);
      if (file.ReadAt(at + got, &next, 1) == 0) return DecidedBy(window[i], std::nullopt);
      return DecidedBy(window[i], next);
    }
    at += got;
  }
}

EndMarkPlace FindEndMark(host::InputFile& file, std::uint64_t size) {
  EndMarkPlace place{size, size};
  char window[64 * 1024];
  while (place.tailStart > 0) {
    const std::uint64_t from = place.tailStart - std::min<std::uint64_t>(place.tailStart, sizeof window);
    const std::size_t wanted = static_cast<std::size_t>(place.tailStart - from);
    if (ReadFully(file, from, place.tailStart, window, wanted) < wanted) return {0, size};  // cut short meanwhile
    for (std::size_t i = wanted; i > 0; --i) {
      const char c = window[i - 1];
      if (c != kCtrlZ && c != '\r' && c != '\n') return place;
      --place.tailStart;
      if (c == kCtrlZ) place.mark = place.tailStart;
    }
  }
  return place;
}

std::optional<std::uint64_t> FindSureLineStart(host::InputFile& file, std::uint64_t from,
                                               std::uint64_t limit, LineEnds ends) {
  if (ends == LineEnds::kLf || ends == LineEnds::kCrLf) {
    return FindLineStartAfterLf(file, from, limit, ends == LineEnds::kCrLf);
  }
  // A window from `base` on; a CR at `base` + i is judged when the byte before it and the
  // one after it are in the window, so consecutive windows overlap by two bytes.
  std::uint64_t base = from >= 3 ? from - 3 : 0;
  if (base >= limit) return std::nullopt;
  const std::size_t windowSize = static_cast<std::size_t>(std::min<std::uint64_t>(64 * 1024, limit - base));
  const auto window = std::make_unique_for_overwrite<char[]>(windowSize);
  while (base < limit) {
    const std::size_t got = ReadFully(file, base, limit, window.get(), windowSize);
    if (got < 2) return std::nullopt;
    const char* bytes = window.get();
    std::size_t i = base == 0 ? 0 : 1;
    while (i + 1 < got) {
      const void* cr = std::memchr(bytes + i, '\r', got - 1 - i);
      if (cr == nullptr) break;
      i = static_cast<std::size_t>(static_cast<const char*>(cr) - bytes);
      // After a zero byte, which is dropped, the line's last kept byte lies out of sight.
      const bool endsALine =
          (base == 0 && i == 0) || (bytes[i - 1] != '\0' && CrEndsLine(std::string_view(bytes + i - 1, 1)));
      const std::uint64_t start = base + i + 1 + (bytes[i + 1] == '\n' ? 1 : 0);
      if (endsALine && start >= from) {
        if (start >= limit) return std::nullopt;
        return start;
      }
      ++i;
    }
    if (got < windowSize || base + got >= limit) return std::nullopt;  // the end of the file or of the limit
    base += got - 2;
  }
  return std::nullopt;
}

GrowingBuffer::GrowingBuffer(std::size_t size) : data_(static_cast<char*>(std::malloc(size))), size_(size) {
  if (data_ == nullptr) throw std::bad_alloc();
}

void GrowingBuffer::Grow() {
  char* grown = static_cast<char*>(std::realloc(data_, 2 * size_));
  if (grown == nullptr) throw std::bad_alloc();
  data_ = grown;
  size_ *= 2;
}

LineReader::LineReader(std::unique_ptr<host::InputFile> file, std::size_t blockSize, LineEnds ends)
    : file_(std::move(file)), ends_(ends), blockSize_(blockSize), buffer_(blockSize), whole_(file_.get()) {}

namespace {
bool IsEndMarkByte(char c) { return c == kCtrlZ || c == '\r' || c == '\n'; }
}  // namespace

bool LineReader::IsEndMark(std::size_t at) {
  // Where the byte that settled the last question lies: a run of Ctrl-Z before it is settled.
  const std::uint64_t offset = wholeOffset_ + bytesRead_ - (end_ - at);
  if (offset < notMarkBefore_) return false;
  // Mostly a byte of another kind follows at once; only a tail of mark bytes is read on for.
  for (std::size_t i = at + 1; i < end_; ++i) {
    if (!IsEndMarkByte(buffer_[i])) {
      notMarkBefore_ = offset + (i - at);
      return false;
    }
  }
  if (!whole_->ReadsAtOffsets()) return IsEndMarkReadingOn(at);
  // From the Ctrl-Z itself on: what the buffer holds of it is taken as the file holds it now.
  const std::uint64_t buffered = wholeOffset_ + bytesRead_;
  std::uint64_t next = offset;
  char window[64 * 1024];
  while (const std::size_t got = whole_->ReadAt(next, window, sizeof window)) {
    if (next < buffered) {
      const auto fresh = static_cast<std::size_t>(std::min<std::uint64_t>(got, buffered - next));
      std::memcpy(buffer_.data() + at + (next - offset), window, fresh);
    }
    for (std::size_t i = 0; i < got; ++i) {
      if (!IsEndMarkByte(window[i])) {
        notMarkBefore_ = next + i;
        return false;
      }
    }
    next += got;
  }
  return buffer_[at] == kCtrlZ;
}

bool LineReader::IsEndMarkReadingOn(std::size_t at) {
  const std::uint64_t offset = wholeOffset_ + bytesRead_ - (end_ - at);
  for (std::size_t from = end_; ReadOn(); from = end_) {
    for (std::size_t i = from; i < end_; ++i) {
      if (!IsEndMarkByte(buffer_[i])) {
        notMarkBefore_ = offset + (i - at);
        return false;
      }
    }
  }
  return true;
}

bool LineReader::Refill() {
  if (endOfData_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  return ReadOn();
}

bool LineReader::ReadOn() {
  if (endOfData_) return false;
  if (end_ == buffer_.size()) buffer_.Grow();  // a line longer than a block
  // A block at a time, also into a buffer that a long line has grown.
  const std::size_t got = file_->Read(buffer_.data() + end_, std::min(buffer_.size() - end_, blockSize_));
  const std::size_t from = end_;
  bytesRead_ += got;
  end_ += got;
  endOfData_ = got == 0;
  if (ends_ == LineEnds::kFirstDecides) DecideLineEnds(from);
  return got != 0;
}

void LineReader::DecideLineEnds(std::size_t from) {
  // The buffer holds every unread byte, so the first CR or LF, once it is read, is here
  // before any line has ended at it; a CR that the buffer ends with waits for the next byte.
  const char* data = buffer_.data();
  if (from > begin_ && data[from - 1] == '\r') --from;
  for (std::size_t i = from; i < end_; ++i) {
    if (data[i] == '\n' || (data[i] == '\r' && i + 1 < end_)) {
      ends_ = DecidedBy(data[i], data[i] == '\r' ? std::optional<char>(data[i + 1]) : std::nullopt);
      return;
    }
  }
  // A CR that ends the file is a lone CR; without a CR or LF the DOS rule holds anyway.
  if (endOfData_) ends_ = LineEnds::kCr;
}

void LineReader::SkipPendingLineFeed() {
  if (!pendingLineFeed_) return;
  if (begin_ == end_) Refill();
  const bool lineFeed = begin_ < end_ && buffer_[begin_] == '\n';
  if (lineFeed) ++begin_;
  lineFeedMayFollow_ = !lineFeed && begin_ == end_;
  pendingLineFeed_ = false;
}

bool LineReader::AtEndOfFile() {
  if (stoppedAtCtrlZ_) return true;
  SkipPendingLineFeed();
  if (begin_ == end_ && !Refill()) return true;
  if (buffer_[begin_] == kCtrlZ) stoppedAtCtrlZ_ = IsEndMark(begin_);
  return stoppedAtCtrlZ_;
}

std::string_view LineReader::ReadLine() {
  if (AtEndOfFile()) Raise(kReadPastEnd);
  // Where the line begins in the file; Refill moves the buffer and the count of bytes read alike.
  const std::uint64_t lineOffset = bytesRead_ - (end_ - begin_);
  // The line is gathered in place from begin_; `kept` is where its next byte goes, which
  // trails the scan only after a zero byte has been dropped.
  std::size_t kept = begin_;
  std::size_t scan = begin_;
  for (;;) {
    const char* data = buffer_.data();
    std::size_t stop =
        static_cast<std::size_t>(FindLineStop(data + scan, data + end_, FirstEndByte(), SecondEndByte()) - data);
    if (kept != scan) std::memmove(buffer_.data() + kept, data + scan, stop - scan);
    kept += stop - scan;
    scan = stop;
    // A CR that the buffer ends with, before the log's rule is known, waits for the next byte.
    if (stop == end_ || (ends_ == LineEnds::kFirstDecides && buffer_[stop] == '\r')) {
      // The unread bytes follow the line's kept bytes; the room of the zero bytes dropped is
      // free again.
      if (kept != scan) std::memmove(buffer_.data() + kept, buffer_.data() + scan, end_ - scan);
      end_ = kept + (end_ - scan);
      scan = kept;
      // Refill may move the unread bytes down to the start of the buffer, the line with them.
      const std::size_t lineStart = begin_;
      const bool more = Refill();
      kept -= lineStart - begin_;
      scan -= lineStart - begin_;
      if (!more && scan == end_) {
        const std::string_view line(buffer_.data() + begin_, kept - begin_);
        begin_ = end_;
        return Unended(line, lineOffset);
      }
      continue;
    }
    char byte = buffer_[stop];
    if (byte == kCtrlZ) {
      const bool mark = IsEndMark(stop);
      if (buffer_[stop] != kCtrlZ) continue;  // the file holds another byte there now
      if (!mark) {
        // Before the line's first byte it is an old end-of-file mark that the line was
        // appended after; further on, a byte of the line.
        if (kept != begin_) buffer_[kept++] = kCtrlZ;
        ++scan;
        continue;
      }
    }
    if (byte == '\0') {
      // Zero bytes are dropped; a run of them is passed over at once.
      ++scan;
      while (scan < end_ && buffer_[scan] == '\0') ++scan;
      continue;
    }
    if (byte == '\r' && ends_ == LineEnds::kCr &&
        !CrEndsLine(std::string_view(buffer_.data() + begin_, kept - begin_))) {
      buffer_[kept++] = '\r';
      ++scan;
      continue;
    }
    if (byte == '\n' && (ends_ == LineEnds::kLf || ends_ == LineEnds::kCrLf)) {
      const bool afterCr = kept > begin_ && buffer_[kept - 1] == '\r';
      if (ends_ == LineEnds::kCrLf && !afterCr) {
        // By the CR LF rule a lone LF is a byte of its line.
        buffer_[kept++] = '\n';
        ++scan;
        continue;
      }
      // The CR just before the LF belongs to the line end.
      if (afterCr) --kept;
    }
    std::string_view line(buffer_.data() + begin_, kept - begin_);
    if (byte == kCtrlZ) {
      stoppedAtCtrlZ_ = true;
      begin_ = stop;
      // A line that only the end-of-file mark ends is unended: its writer may go on with it.
      return Unended(line, lineOffset);
    } else {
      begin_ = stop + 1;
      // An LF may follow a CR that ended a line, and belongs to it.
      pendingLineFeed_ = byte == '\r';
    }
    return line;
  }
}

std::string_view LineReader::Unended(std::string_view line, std::uint64_t lineOffset) {
  if (!holdUnendedLine_) return line;
  heldFrom_ = lineOffset;
  return {};
}

bool LineReader::NextLineSlowly(std::string_view& line) {
  if (AtEndOfFile()) return false;
  line = ReadLine();
  return !heldFrom_;
}

std::uint64_t LineReader::EndOffset() {
  if (heldFrom_) return *heldFrom_;
  // From the end-of-file mark on, the bytes were not judged: an update carries them whole.
  return stoppedAtCtrlZ_ ? bytesRead_ - (end_ - begin_) : bytesRead_;
}

namespace {
/// Every reader drops it: it keeps two bytes apart that would otherwise be read together.
constexpr std::string_view kZeroByte("\0", 1);
}  // namespace

void LineWriter::WriteLine(std::string_view text) {
  if (rule_) {
    // The file's first CR or LF decides the rule it is read by: one in the first line, which
    // may have stood further on in the log, would give it another rule than the log's. An
    // empty line, which is never kept, then comes first. A CR that the text ends with has its
    // line end or a zero byte after it: no LF.
    const LineEnds rule = *rule_;
    rule_.reset();
    const std::size_t at = text.find_first_of("\r\n");
    if (at != std::string_view::npos && DecidedBy(text[at], at + 1 < text.size() ? text[at + 1] : '\r') != rule) {
      WriteLine({});
    }
  }
  // An LF right after a lone CR would belong to its line end: a zero byte, which every reader
  // drops, stands between them.
  if (afterLoneCr_ && text.starts_with('\n')) WriteBytes(kZeroByte);
  afterLoneCr_ = loneCrNext_;
  loneCrNext_ = false;
  WriteBytes(text);
  // A Ctrl-Z that only mark bytes follow to the line's end would be the end-of-file mark of a
  // file that the line ends; a zero byte after them keeps it a byte of its line.
  const std::size_t lastOther = text.find_last_not_of("\r\n\x1a");
  if (text.find(kCtrlZ, lastOther == std::string_view::npos ? 0 : lastOther) != std::string_view::npos) {
    WriteBytes(kZeroByte);
  }
  if (afterLoneCr_) return WriteBytes("\r");
  // By the LF rule a CR just before the LF belongs to the line end: a line that ends in a CR
  // had CR LF after it, and is written so, which reads back as the line.
  WriteBytes(lineEnd_.size() == 1 && text.ends_with('\r') ? "\r\n" : lineEnd_);
}

void LineWriter::WriteBytes(std::string_view bytes) {
  if (buffer_.size() + bytes.size() > kBlockSize) {
    Flush();
    if (bytes.size() > kBlockSize) {
      file_.Write(bytes);
      return;
    }
  }
  buffer_.append(bytes);
}

void LineWriter::Flush() {
  if (buffer_.empty()) return;
  // A block whose write failed is dropped, never written again behind a partial copy.
  struct ClearAfterwards {
    std::string& buffer;
    ~ClearAfterwards() { buffer.clear(); }
  } clear{buffer_};
  file_.Write(buffer_);
}

}  // namespace calltab
