#pragma once
// A printer's lines made in parts, on the run's threads, and printed in their order: each part
// is a range of a record list's blocks, formatted into one text of whole lines. A part holds
// a bounded number of bytes: what does not fit is made on the printing thread as it is
// printed, a long line written in pieces, so that the memory of the parts in flight stays the
// same whatever the log holds.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/host.h"
#include "log/records.h"
#include "print/in_order.h"

namespace calltab {

/// The bytes a part's text holds at most: the part's records from the block whose lines would
/// take it past them are made on the printing thread, and a line that may be as long (under a
/// long date text, a long file name) is written in pieces as it is made.
inline constexpr std::size_t kPartBytes = std::size_t{1} << 20;

/// Where a line is made in place: a room of a fixed size, each piece checked against it, so that
/// a line longer than the bound it was given room for ends the run as an internal error and is
/// never written past its room. A piece is one check and one copy.
class LineRoom {
 public:
  LineRoom(char* begin, std::size_t size) : at_(begin), end_(begin + size) {}
  void Put(char c) {
    Check(1);
    *at_++ = c;
  }
  void Append(std::string_view bytes) {
    Check(bytes.size());
    if (!bytes.empty()) std::memcpy(at_, bytes.data(), bytes.size());
    at_ += bytes.size();
  }
  void Fill(std::size_t count, char c) {
    Check(count);
    std::memset(at_, c, count);
    at_ += count;
  }
  /// Past the last byte made.
  char* end() const { return at_; }

 private:
  void Check(std::size_t count) const {
    if (count > static_cast<std::size_t>(end_ - at_)) Overflow();
  }
  [[noreturn]] static void Overflow();
  char* at_;
  char* const end_;
};

/// A line of any length written to the console in pieces of a fixed size, as it is made. It
/// takes the pieces that a LineRoom takes.
class LinePieces {
 public:
  explicit LinePieces(host::Console& console)
      : console_(console), bytes_(std::make_unique_for_overwrite<char[]>(kPieceBytes)) {}

  void Put(char c) {
    if (used_ == kPieceBytes) Send();
    bytes_[used_++] = c;
  }
  void Append(std::string_view bytes) {
    for (char c : bytes) Put(c);
  }
  void Fill(std::size_t count, char c) {
    for (std::size_t i = 0; i < count; ++i) Put(c);
  }
  /// Writes what is left of the line, and its end.
  void End();

 private:
  static constexpr std::size_t kPieceBytes = std::size_t{64} << 10;
  /// Writes the bytes up to the last few, cut between characters; keeps the rest.
  void Send();
  host::Console& console_;
  std::unique_ptr<char[]> bytes_;
  std::size_t used_ = 0;
};

/// Lines one after another, each with its LF, for Console::WriteLines. A line that holds an LF
/// of its own goes to Console::WriteLine by itself, so that a terminal shows that LF as any other
/// control byte of a line.
///
/// A part's text takes no line that may take it to kPartBytes: it is then `full`, and takes
/// nothing until it is cleared. A text made for a console writes its lines there instead
/// whenever the next would take it there, and a line that may be as long in pieces at once.
class LineText {
 public:
  LineText() = default;
  explicit LineText(host::Console& console) : console_(&console) {}
  // Made where it is used: a text moved from would keep its sizes without its bytes.
  LineText(const LineText&) = delete;
  LineText& operator=(const LineText&) = delete;

  /// The line that `put(out)` writes into `out` (a LineRoom, or LinePieces), of at most `most`
  /// bytes, at the end: made there in place, in a room of `most` bytes.
  template <class Put>
  void Add(std::size_t most, const Put& put) {
    if (used_ + most >= room_ && !MadeRoom(most)) {
      if (console_ == nullptr) return;
      LinePieces pieces(*console_);
      put(pieces);
      pieces.End();
      return;
    }
    LineRoom out(text_.get() + used_, most);
    put(out);
    Added(out.end());
  }
  /// Whether a line was left out: the lines from it on are to be made on the printing thread.
  bool full() const { return full_; }

  /// The end of the lines so far, to which Truncate goes back.
  std::size_t Here() const { return used_; }
  /// Drops the lines added after `here`.
  void Truncate(std::size_t here);

  void WriteTo(host::Console& console) const;
  /// Empties the text; its memory is kept for the next part.
  void clear();

 private:
  /// Makes room for a line of at most `most` bytes and its LF at the end of the text, and says
  /// whether it did: not when the line may take the text to kPartBytes. A part's text is then full; a
  /// console's is written and emptied first, and has no room only for a line that long.
  bool MadeRoom(std::size_t most);
  /// Keeps the bytes made from the end of the text up to `end` as a line.
  void Added(const char* end);
  /// Gives the text room for `size` bytes, keeping its lines.
  void Grow(std::size_t size);
  /// Only grows, to at most kPartBytes: its bytes are written, never filled first.
  std::unique_ptr<char[]> text_;
  std::size_t size_ = 0;
  std::size_t used_ = 0;
  /// A line of at most `most` bytes is made in place while used_ + most is below it: the
  /// text's size up to kPartBytes, 0 when the text is full.
  std::size_t room_ = 0;
  std::vector<std::pair<std::size_t, std::size_t>> odd_;  // where each such line begins, its length
  bool full_ = false;
  host::Console* console_ = nullptr;
};

/// The line that `put(out)` writes into a LineRoom of `most` bytes, made in `buffer`, which
/// only grows: its bytes are written, never filled first.
template <class Put>
std::string_view MadeIn(std::string& buffer, std::size_t most, const Put& put) {
  if (buffer.size() < most) buffer.resize(std::max(most, 2 * buffer.size()));
  LineRoom out(buffer.data(), most);
  put(out);
  return std::string_view(buffer.data(), static_cast<std::size_t>(out.end() - buffer.data()));
}

/// Prints, in the order of `list`, the lines that `format(record, text)` adds to a LineText for
/// each record; the parts are made as MakeInOrder makes them. The records of a part from the
/// block whose lines did not fit on are formatted as the part is printed.
template <class Record, class Format>
void PrintInParts(const RecordList<Record>& list, const PartOptions& options, host::Console& console,
                  const Format& format) {
  const std::size_t perPart = std::max<std::size_t>(1, options.blocksPerPart);
  const std::size_t count = (list.blocks() + perPart - 1) / perPart;
  // A cache line or more each: the threads that make parts side by side write their own only.
  struct alignas(64) Part {
    LineText text;
    std::size_t rest = 0;  // the first block left to the printing thread, when the text is full
  };
  std::vector<Part> parts(2 * std::size_t{std::max(options.threads, 1u)});
  auto slot = [&](std::size_t index) -> Part& { return parts[index % parts.size()]; };
  auto end = [&](std::size_t index) { return std::min((index + 1) * perPart, list.blocks()); };
  LineText printed(console);
  MakeInOrder(
      count, options.threads, parts.size(),
      [&](std::size_t index) {
        Part& part = slot(index);
        part.text.clear();
        // Looked at block by block, so that a record costs no more than its lines.
        for (std::size_t block = index * perPart; block < end(index); ++block) {
          const std::size_t here = part.text.Here();
          list.ForEachIn(block, block + 1, [&](const Record& record) { format(record, part.text); });
          if (!part.text.full()) continue;
          part.text.Truncate(here);
          part.rest = block;
          return;
        }
      },
      [&](std::size_t index) {
        Part& part = slot(index);
        part.text.WriteTo(console);
        if (!part.text.full()) return;
        list.ForEachIn(part.rest, end(index), [&](const Record& record) { format(record, printed); });
        printed.WriteTo(console);
        printed.clear();
      });
}

}  // namespace calltab
