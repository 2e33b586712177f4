#pragma once
// A growing list of text lines kept in large chunks of memory: the call table and the file
// lists, which may hold millions of lines, take one allocation per chunk instead of one per
// line, and what is stored is never copied again as the list grows.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/memory.h"

namespace calltab {

/// Memory that the lists of one thread take their chunks from, one list at a time: the same
/// list of each stretch the thread scans goes on where the one before ended. The run's lists
/// then lie in a few large blocks, which the host backs with huge pages, instead of in
/// thousands of small ones, each a page fault per 4 KiB to fill and to give back at the end.
class ChunkPool {
 public:
  /// The rest of the current block, at least `least` bytes; the block lives on in `owner`.
  std::span<char> Take(std::size_t least, std::shared_ptr<char[]>& owner) {
    if (static_cast<std::size_t>(end_ - next_) < least) {
      // Blocks grow from 64 KiB, so that the lists of a short log stay small.
      blockSize_ = std::min(blockSize_ == 0 ? kFirstBlock : 2 * blockSize_, kLastBlock);
      const std::size_t size = std::max(blockSize_, least);
      block_ = std::shared_ptr<char[]>(host::AllocateBlock(size));
      next_ = block_.get();
      end_ = next_ + size;
    }
    owner = block_;
    const std::span<char> room(next_, end_);
    next_ = end_;
    return room;
  }
  /// The room of the last Take from `from` on was not used: the next Take starts there.
  void GiveBack(char* from) { next_ = from; }

  static constexpr std::size_t kFirstBlock = std::size_t{64} << 10;
  static constexpr std::size_t kLastBlock = std::size_t{4} << 20;  // two huge pages

 private:
  std::shared_ptr<char[]> block_;
  char* next_ = nullptr;
  char* end_ = nullptr;
  std::size_t blockSize_ = 0;
};

class TextList {
 public:
  /// How the list is read back: line by line, or only whole (ForEachRun), which spares the
  /// index of its lines, eight bytes a line.
  enum class Reading { kByLine, kWhole };

  TextList() = default;
  explicit TextList(Reading reading) : byLine_(reading == Reading::kByLine) {}
  TextList(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) push_back(line);
  }
  TextList(TextList&&) noexcept = default;
  TextList& operator=(TextList&&) noexcept = default;

  /// Appends one line made of the pieces, in order. A line of any length: one of kLongLine
  /// bytes or more gets a chunk of its own.
  void Append(std::initializer_list<std::string_view> pieces) {
    Append(std::span<const std::string_view>(pieces.begin(), pieces.size()));
  }
  void Append(std::span<const std::string_view> pieces) {
    std::size_t length = 0;
    for (std::string_view piece : pieces) length += piece.size();
    char* at = RoomFor(length);
    for (std::string_view piece : pieces) {
      CopyPiece(at, piece.data(), piece.size());
      at += piece.size();
    }
    Record(length);
  }
  /// Appends one line of at most `most` bytes, which `write(char* at)` puts at `at`; it
  /// returns the end of what it wrote.
  template <class Write>
  void AppendWritten(std::size_t most, Write&& write) {
    char* const at = RoomFor(most);
    Record(static_cast<std::size_t>(write(at) - at));
  }
  void push_back(std::string_view line) { Append({line}); }

  /// Takes the chunks for the lines appended from now on from `pool`, which outlives the
  /// list's use of it.
  void DrawFrom(ChunkPool& pool) { pool_ = &pool; }
  /// Gives the unused end of the last chunk back to the pool, which ends the use of it: the
  /// next line, of this list or of a list it is spliced into, goes into a new chunk.
  void ReturnRoom() {
    if (pool_ == nullptr || chunks_.empty()) return;
    if (chunks_.back().pooled) pool_->GiveBack(chunks_.back().data + used_);
    capacity_ = used_;
    pool_ = nullptr;
  }

  /// Moves every line of `other` to the end of this list, chunks and all: nothing is copied,
  /// and the lines' index is taken over whole, so a splice costs the same for any number of
  /// lines (the joining thread splices every stretch of the log).
  void Splice(TextList&& other) {
    if (other.empty()) return;
    if (other.byLine_ != byLine_) throw std::logic_error("TextList: a splice of lists read in different ways");
    const std::size_t firstChunk = chunks_.size();
    for (Chunk& chunk : other.chunks_) chunks_.push_back(std::move(chunk));
    for (Segment& segment : other.segments_) {
      segment.firstChunk += firstChunk;
      segment.firstLine += size_;
      segments_.push_back(std::move(segment));
    }
    size_ += other.size_;
    // Lines appended later go on in the room left in the last chunk of `other` (none when it
    // gave its room back to a pool), and in its last segment.
    capacity_ = other.capacity_;
    used_ = other.used_;
    other.clear();
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view operator[](std::size_t i) const {
    NeedsIndex();
    const Segment& segment = SegmentOf(i);
    return LineOf(segment, segment.lines[i - segment.firstLine]);
  }
  std::string_view at(std::size_t i) const {
    if (i >= size()) throw std::out_of_range("TextList::at");
    return (*this)[i];
  }
  std::string_view back() const { return (*this)[size() - 1]; }
  /// Calls `f` with each line, in order: the way to go through a long list.
  template <class F>
  void ForEachLine(F&& f) const {
    NeedsIndex();
    for (const Segment& segment : segments_) {
      for (std::uint64_t line : segment.lines) f(LineOf(segment, line));
    }
  }
  /// Calls `f` with lines [begin, end), in order.
  template <class F>
  void ForEachLine(std::size_t begin, std::size_t end, F&& f) const {
    NeedsIndex();
    if (begin >= end) return;
    auto segment = segments_.begin() + (&SegmentOf(begin) - segments_.data());
    for (std::size_t i = begin; i < end; ++segment) {
      const std::size_t last = std::min(end, segment->firstLine + segment->lines.size());
      for (; i < last; ++i) f(LineOf(*segment, segment->lines[i - segment->firstLine]));
    }
  }
  /// Calls `f` with the text of lines that lie one after the other in memory, in order: for
  /// lines that hold their own line ends, the list's whole text in a few large pieces.
  template <class F>
  void ForEachRun(F&& f) const {
    std::string_view run;
    for (const Chunk& chunk : chunks_) {
      if (run.data() + run.size() == chunk.data) {
        run = std::string_view(run.data(), run.size() + chunk.used);
      } else {
        if (!run.empty()) f(run);
        run = std::string_view(chunk.data, chunk.used);
      }
    }
    if (!run.empty()) f(run);
  }
  void clear() {
    chunks_.clear();
    pool_ = nullptr;
    segments_.clear();
    size_ = 0;
    capacity_ = 0;
    used_ = 0;
  }

  bool operator==(const std::vector<std::string>& lines) const {
    if (lines.size() != size()) return false;
    std::size_t i = 0;
    bool same = true;
    ForEachLine([&](std::string_view line) { same = same && line == lines[i++]; });
    return same;
  }

  /// The length from which a line takes a chunk of its own; its packed length then says so.
  static constexpr std::size_t kLongLine = (std::size_t{1} << 20) - 1;

 private:
  /// Copies n bytes. Most pieces are a few characters: two overlapping moves of a fixed size
  /// copy them without a call, reading and writing only their own bytes.
  static void CopyPiece(char* to, const char* from, std::size_t n) {
    if (n >= 8 && n <= 16) {
      std::uint64_t head, tail;
      std::memcpy(&head, from, 8);
      std::memcpy(&tail, from + n - 8, 8);
      std::memcpy(to, &head, 8);
      std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4 && n < 8) {
      std::uint32_t head, tail;
      std::memcpy(&head, from, 4);
      std::memcpy(&tail, from + n - 4, 4);
      std::memcpy(to, &head, 4);
      std::memcpy(to + n - 4, &tail, 4);
    } else if (n > 0 && n < 4) {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    } else if (n > 16) {
      std::memcpy(to, from, n);
    }
  }

  static constexpr std::size_t kFirstChunk = 4096;
  static constexpr std::size_t kLastChunk = std::size_t{4} << 20;  // two huge pages
  static constexpr int kLengthBits = 20;  // a line is below 1 MiB
  static constexpr int kOffsetBits = 22;  // a chunk is at most 4 MiB
  static_assert(kLastChunk <= std::size_t{1} << kOffsetBits && ChunkPool::kLastBlock <= std::size_t{1} << kOffsetBits);

  /// Lines appended to one list before it was spliced: for each its chunk (counted from the
  /// segment's first), its offset there and its length, packed.
  struct Segment {
    std::vector<std::uint64_t> lines;
    std::size_t firstChunk = 0;
    std::size_t firstLine = 0;
  };

  const Segment& SegmentOf(std::size_t i) const {
    if (i >= segments_.back().firstLine) return segments_.back();
    const auto after = std::upper_bound(segments_.begin(), segments_.end(), i,
                                        [](std::size_t line, const Segment& s) { return line < s.firstLine; });
    return *(after - 1);
  }
  std::string_view LineOf(const Segment& segment, std::uint64_t line) const {
    const std::uint64_t offset = line >> kLengthBits & ((std::uint64_t{1} << kOffsetBits) - 1);
    const Chunk& chunk = chunks_[segment.firstChunk + (line >> (kLengthBits + kOffsetBits))];
    const std::uint64_t length = line & ((std::uint64_t{1} << kLengthBits) - 1);
    return std::string_view(chunk.data + offset, length == kLongLine ? chunk.used : length);
  }

  /// A chunk's memory: a block of its own, or part of a pool's block, which it keeps alive.
  struct Chunk {
    char* data = nullptr;
    std::size_t used = 0;  // the bytes of its lines
    std::shared_ptr<char[]> owner;
    bool pooled = false;  // part of a pool's block
  };

  void NeedsIndex() const {
    if (!byLine_) throw std::logic_error("TextList: a list read whole has no index of its lines");
  }

  /// Where a line of at most `most` bytes goes: the end of the last chunk, or a new one.
  char* RoomFor(std::size_t most) {
    if (most >= kLongLine) {
      NewLongChunk(most);
    } else if (chunks_.empty() || used_ + most > capacity_) {
      NewChunk(most);
    }
    return chunks_.back().data + used_;
  }

  /// Enters the line of `length` bytes just written at the end of the last chunk.
  void Record(std::size_t length) {
    chunks_.back().used = used_ + length;
    if (!byLine_) {
      used_ += length;
      ++size_;
      return;
    }
    if (segments_.empty()) segments_.push_back(Segment{});
    Segment& last = segments_.back();
    last.lines.push_back((static_cast<std::uint64_t>(chunks_.size() - 1 - last.firstChunk) << kOffsetBits | used_)
                             << kLengthBits |
                         std::min(length, kLongLine));
    used_ += length;
    ++size_;
    if (length >= kLongLine) capacity_ = used_;  // the chunk is the long line's alone
  }

  /// A chunk for one line of `length` bytes, its own and never a pool's.
  void NewLongChunk(std::size_t length) {
    Chunk chunk;
    chunk.owner = std::shared_ptr<char[]>(host::AllocateBlock(length));
    chunk.data = chunk.owner.get();
    chunks_.push_back(std::move(chunk));
    capacity_ = length;
    used_ = 0;
  }

  /// A new last chunk with room for at least `length` bytes.
  void NewChunk(std::size_t length) {
    Chunk chunk;
    if (pool_ != nullptr) {
      const std::span<char> room = pool_->Take(length, chunk.owner);
      chunk.pooled = true;
      chunk.data = room.data();
      capacity_ = room.size();
    } else {
      // Chunks grow from a few KiB, so that a short list stays small.
      capacity_ = chunks_.empty() ? kFirstChunk : std::clamp(capacity_ * 2, kFirstChunk, kLastChunk);
      while (capacity_ < length) capacity_ *= 2;
      chunk.owner = std::shared_ptr<char[]>(host::AllocateBlock(capacity_));
      chunk.data = chunk.owner.get();
    }
    chunks_.push_back(std::move(chunk));
    used_ = 0;
  }

  bool byLine_ = true;
  std::vector<Chunk> chunks_;
  ChunkPool* pool_ = nullptr;
  std::size_t capacity_ = 0;  // bytes of the last chunk
  std::size_t used_ = 0;      // bytes used of the last chunk
  std::vector<Segment> segments_;
  std::size_t size_ = 0;
};

}  // namespace calltab
