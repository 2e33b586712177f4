#pragma once
// A printer's lines made in parts, on the run's threads, and printed in their order: each part
// is a range of a record list's blocks, formatted into one text of whole lines.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/host.h"
#include "log/parallel_scan.h"
#include "log/records.h"

namespace calltab {

/// Lines one after another, each with its LF, for Console::WriteLines. A line that holds an LF
/// of its own goes to Console::WriteLine by itself, so that a terminal shows that LF as any other
/// control byte of a line.
class LineText {
 public:
  /// The line that `put(at)` writes from `at` on, of at most `most` bytes, at the end: made
  /// there in place.
  template <class Put>
  void Add(std::size_t most, const Put& put) {
    Added(put(Room(most)));
  }
  void WriteTo(host::Console& console) const;
  /// Empties the text; its memory is kept for the next part.
  void clear();

 private:
  /// Room for a line of at most `most` bytes at the end of the text.
  char* Room(std::size_t most);
  /// Keeps the bytes made from Room's pointer up to `end` as a line.
  void Added(const char* end);
  /// Only grows: its bytes are written, never filled first, but when it grows.
  std::string text_;
  std::size_t used_ = 0;
  std::vector<std::pair<std::size_t, std::size_t>> odd_;  // where each such line begins, its length
};

/// The line that `put(at)` writes from `at` on, of at most `most` bytes, made in `buffer`, which
/// only grows: its bytes are written, never filled first.
template <class Put>
std::string_view MadeIn(std::string& buffer, std::size_t most, const Put& put) {
  if (buffer.size() < most) buffer.resize(std::max(most, 2 * buffer.size()));
  return std::string_view(buffer.data(), static_cast<std::size_t>(put(buffer.data()) - buffer.data()));
}

/// Prints, in the order of `list`, the lines that `format(record, text)` adds to a LineText for
/// each record; the parts are made as MakeInOrder makes them.
template <class Record, class Format>
void PrintInParts(const RecordList<Record>& list, const PartOptions& options, host::Console& console,
                  const Format& format) {
  const std::size_t perPart = std::max<std::size_t>(1, options.blocksPerPart);
  const std::size_t count = (list.blocks() + perPart - 1) / perPart;
  std::vector<LineText> parts(2 * std::size_t{std::max(options.threads, 1u)});
  auto slot = [&](std::size_t index) -> LineText& { return parts[index % parts.size()]; };
  MakeInOrder(
      count, options.threads, parts.size(),
      [&](std::size_t index) {
        LineText& text = slot(index);
        text.clear();
        list.ForEachIn(index * perPart, (index + 1) * perPart, [&](const Record& record) { format(record, text); });
      },
      [&](std::size_t index) { slot(index).WriteTo(console); });
}

}  // namespace calltab
