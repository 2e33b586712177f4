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

/// Just past the first LF that ends at or after `from`, when that lies below `limit`.
std::optional<std::uint64_t> FindLineStartAfterLf(host::InputFile& file, std::uint64_t from, std::uint64_t limit) {
  std::uint64_t base = from >= 1 ? from - 1 : 0;
  char window[64 * 1024];
  while (base < limit) {
    const std::size_t got = ReadFully(file, base, limit, window, sizeof window);
    if (got == 0) return std::nullopt;
    if (const void* lf = std::memchr(window, '\n', got)) {
      const std::uint64_t start = base + static_cast<std::uint64_t>(static_cast<const char*>(lf) - window) + 1;
      if (start >= limit) return std::nullopt;
      return start;
    }
    base += got;
  }
  return std::nullopt;
}

}  // namespace

LineEnds DetectLineEnds(host::InputFile& file) {
  char window[64 * 1024];
  for (std::uint64_t at = 0;;) {
    const std::size_t got = file.ReadAt(at, window, sizeof window);
    if (got == 0) return DecidedBy(std::nullopt);
    for (std::size_t i = 0; i < got; ++i) {
      if (window[i] == '\r' || window[i] == '\n') return DecidedBy(window[i]);
    }
    at += got;
  }
}

std::optional<std::uint64_t> FindSureLineStart(host::InputFile& file, std::uint64_t from,
                                               std::uint64_t limit, LineEnds ends) {
  if (ends == LineEnds::kLf) return FindLineStartAfterLf(file, from, limit);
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
  std::uint64_t next = wholeOffset_ + bytesRead_;
  char window[4096];
  while (const std::size_t got = whole_->ReadAt(next, window, sizeof window)) {
    for (std::size_t i = 0; i < got; ++i) {
      if (!IsEndMarkByte(window[i])) {
        notMarkBefore_ = next + i;
        return false;
      }
    }
    next += got;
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
  if (end_ == buffer_.size()) buffer_.Grow();  // a line longer than a block
  // A block at a time, also into a buffer that a long line has grown.
  const std::size_t got = file_->Read(buffer_.data() + end_, std::min(buffer_.size() - end_, blockSize_));
  if (ends_ == LineEnds::kFirstDecides) {
    // The buffer holds every unread byte, so the first CR or LF, once it is read, is here
    // before any line has ended at it.
    const char* data = buffer_.data();
    for (std::size_t i = end_; i < end_ + got; ++i) {
      if (data[i] == '\r' || data[i] == '\n') {
        ends_ = DecidedBy(data[i]);
        break;
      }
    }
  }
  bytesRead_ += got;
  end_ += got;
  endOfData_ = got == 0;
  return got != 0;
}

void LineReader::SkipPendingLineFeed() {
  if (!pendingLineFeed_) return;
  if (begin_ == end_) Refill();
  if (begin_ < end_ && buffer_[begin_] == '\n') ++begin_;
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
    if (stop == end_) {
      // Every byte read is in the line now, its zero bytes dropped: the room they took is
      // free again.
      end_ = kept;
      scan = kept;
      // Refill may move the unread bytes down to the start of the buffer, the line with them.
      const std::size_t lineStart = begin_;
      const bool more = Refill();
      kept -= lineStart - begin_;
      scan -= lineStart - begin_;
      if (!more) {
        const std::string_view line(buffer_.data() + begin_, kept - begin_);
        begin_ = end_;
        return Unended(line, lineOffset);
      }
      continue;
    }
    char byte = buffer_[stop];
    if (byte == kCtrlZ && !IsEndMark(stop)) {
      buffer_[kept++] = kCtrlZ;
      ++scan;
      continue;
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
    // By the LF rule a CR just before the LF belongs to the line end.
    if (byte == '\n' && ends_ == LineEnds::kLf && kept > begin_ && buffer_[kept - 1] == '\r') --kept;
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

void LineWriter::WriteLine(std::string_view text) {
  WriteBytes(text);
  WriteBytes(lineEnd_);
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
