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

class TextList {
 public:
  TextList() = default;
  TextList(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) push_back(line);
  }
  TextList(TextList&&) noexcept = default;
  TextList& operator=(TextList&&) noexcept = default;

  /// Appends one line made of the pieces, in order. A line is at most kMaxLine bytes.
  void Append(std::initializer_list<std::string_view> pieces) {
    Append(std::span<const std::string_view>(pieces.begin(), pieces.size()));
  }
  void Append(std::span<const std::string_view> pieces) {
    std::size_t length = 0;
    for (std::string_view piece : pieces) length += piece.size();
    if (length > kMaxLine) throw std::length_error("TextList line");
    if (chunks_.empty() || used_ + length > capacity_) {
      // Chunks grow from a few KiB, so that a short list stays small.
      capacity_ = chunks_.empty() ? kFirstChunk : std::min(capacity_ * 2, kLastChunk);
      while (capacity_ < length) capacity_ *= 2;
      chunks_.push_back(host::AllocateBlock(capacity_));
      used_ = 0;
    }
    char* at = chunks_.back().get() + used_;
    for (std::string_view piece : pieces) {
      CopyPiece(at, piece.data(), piece.size());
      at += piece.size();
    }
    if (segments_.empty()) segments_.push_back(Segment{});
    Segment& last = segments_.back();
    last.lines.push_back((static_cast<std::uint64_t>(chunks_.size() - 1 - last.firstChunk) << kOffsetBits | used_)
                             << kLengthBits |
                         length);
    used_ += length;
    ++size_;
  }
  void push_back(std::string_view line) { Append({line}); }

  /// Moves every line of `other` to the end of this list, chunks and all: nothing is copied,
  /// and the lines' index is taken over whole, so a splice costs the same for any number of
  /// lines (the joining thread splices every stretch of the log).
  void Splice(TextList&& other) {
    if (other.empty()) return;
    const std::size_t firstChunk = chunks_.size();
    for (host::MemoryBlock& chunk : other.chunks_) chunks_.push_back(std::move(chunk));
    for (Segment& segment : other.segments_) {
      segment.firstChunk += firstChunk;
      segment.firstLine += size_;
      segments_.push_back(std::move(segment));
    }
    size_ += other.size_;
    // Lines appended later go on in the last chunk of `other`, and in its last segment.
    capacity_ = other.capacity_;
    used_ = other.used_;
    other.clear();
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view operator[](std::size_t i) const {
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
    for (const Segment& segment : segments_) {
      for (std::uint64_t line : segment.lines) f(LineOf(segment, line));
    }
  }
  void clear() {
    chunks_.clear();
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

  static constexpr std::size_t kMaxLine = (std::size_t{1} << 20) - 1;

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
    return std::string_view(chunks_[segment.firstChunk + (line >> (kLengthBits + kOffsetBits))].get() + offset,
                            line & ((std::uint64_t{1} << kLengthBits) - 1));
  }

  std::vector<host::MemoryBlock> chunks_;
  std::size_t capacity_ = 0;  // bytes of the last chunk
  std::size_t used_ = 0;      // bytes used of the last chunk
  std::vector<Segment> segments_;
  std::size_t size_ = 0;
};

}  // namespace calltab
