#pragma once
// What the scan hands on: a record for each priced (or unpriced) call and each listed file, in
// the order of the log. The printers format them; nothing here is text of an output line.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <string_view>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "text/text_rules.h"

namespace calltab {

/// Texts that the records point to, copied out of the log's lines into blocks that never move:
/// a record stays valid for as long as its store lives.
class TextStore {
 public:
  TextStore() = default;
  /// The store moved to goes on in the current block; the one moved from has no block left,
  /// so that a text kept in it later never lands in memory that is no longer its own.
  TextStore(TextStore&& other) noexcept
      : blocks_(std::move(other.blocks_)), next_(std::exchange(other.next_, nullptr)),
        room_(std::exchange(other.room_, 0)) {
    other.blocks_.clear();
  }
  TextStore& operator=(TextStore&& other) noexcept {
    if (this == &other) return *this;
    blocks_ = std::move(other.blocks_);
    other.blocks_.clear();
    next_ = std::exchange(other.next_, nullptr);
    room_ = std::exchange(other.room_, 0);
    return *this;
  }

  /// A copy of `text` that lives as long as the store.
  std::string_view Keep(std::string_view text);
  /// A copy of a record that lives as long as the store.
  template <class T>
    requires(!std::is_array_v<T>)
  const T* Keep(const T& value) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    char* at = Take(sizeof(T), alignof(T));
    std::memcpy(at, &value, sizeof(T));
    return std::launder(reinterpret_cast<const T*>(at));
  }
  /// Takes over the blocks of `other`, so that what points into it stays valid here.
  void Adopt(TextStore&& other);

 private:
  /// Room for `size` bytes at a multiple of `align`.
  char* Take(std::size_t size, std::size_t align);
  /// Blocks of this size take the usual short texts; a longer text gets a block of its own.
  static constexpr std::size_t kBlock = std::size_t{64} << 10;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  std::size_t room_ = 0;
};

/// A date line that records stand under: the date text, the weekday as written and as the
/// tariff's day, its day number and ISO date.
struct LogDate {
  std::string_view text;
  std::array<char, 3> weekday{};
  std::uint8_t weekdayLength = 0;
  std::int8_t weekdayNumber = -1;  // 0 for Sunday to 6 for Saturday, as written; -1 for none
  std::int32_t day = 0;
  std::array<char, 16> iso{};  // "1992-04-07"
  std::uint8_t isoLength = 0;

  std::string_view Weekday() const { return std::string_view(weekday.data(), weekdayLength); }
  std::string_view IsoDate() const { return std::string_view(iso.data(), isoLength); }
};

/// A call as the log tells it, before it is priced: read by the judge of the log's format from
/// its lines, and priced by CostCall (log/costing.h). Its texts point into the lines it was
/// read from and live as long as they do.
struct LoggedCall {
  const LogDate* date = nullptr;   // the day it began
  std::int32_t startSecs = 0;      // seconds after midnight at which it began, DELAY earlier
  std::string_view duration;       // as written, trimmed
  std::int32_t seconds = 0;        // charged: the duration with DELAY added
  std::string_view clock;          // the time the call table shows: " 14:02:33"
  std::string_view number;         // the dialled number, without a leading "+"
  /// The entry of the prefix table that its number matched, by the log's zone rule; null for
  /// a number of no zone.
  const PrefixEntry* prefix = nullptr;
};

/// Whether the hundredths of a cost (CallRecord::Hundredths) fit a long long. Beyond 2^56 a
/// double's steps are 16, so a hundred times a cost steps by 1600 and comes no nearer to
/// 2^63 than 192 above or 1408 below it: the last costs that fit lie just inside these
/// bounds, on either side of 0.
inline bool HundredthsFit(double cost) {
  constexpr double kFirstTooLarge = 92233720368547760.0;  // 5764607523034235 steps of 16
  return std::fabs(cost) < kFirstTooLarge;  // false for a NaN, as both bounds are
}

/// A call: priced when `zone` is set; one that matched no zone is unpriced and shows only the
/// fields that its lines give.
struct CallRecord {
  const LogDate* date = nullptr;
  /// The prefix entry of its zone; null for an unpriced call.
  const PrefixEntry* zone = nullptr;
  double cost = 0.0;              // unrounded
  std::int64_t units = 0;
  std::string_view duration;      // the charge line's duration as written, trimmed
  std::int32_t seconds = 0;       // charged: the duration with DELAY added
  std::array<char, 9> clock{};    // the time the table shows: " 14:02:33"
  std::uint8_t clockLength = 0;
  std::array<char, 18> number{};  // the dialled number, at most 18 characters of it, blanks after
  std::uint8_t numberLength = 0;

  bool Priced() const { return zone != nullptr; }
  /// The cost as the table shows it, in whole hundredths, worked out when a printer asks: only
  /// a printed record needs it. 100 and 0.1 are double constants; the tenth of a hundredth
  /// lifts costs such as three units of 0.15, whose sum falls just short of 0.45. The cost of
  /// a priced call is one that HundredthsFit.
  std::int64_t Hundredths() const {
    return FloorToInteger<std::int64_t>(static_cast<long double>(cost) * 100.0 + static_cast<long double>(0.1));
  }
  std::string_view Clock() const { return std::string_view(clock.data(), clockLength); }
  /// The clock without the blank the table keeps before it: "14:02:33".
  std::string_view Time() const { return Clock().substr(std::min<std::size_t>(1, Clock().size())); }
  std::string_view Number() const { return std::string_view(number.data(), numberLength); }
  /// The zone's name as its record writes it, padded to 13 columns; empty when unpriced.
  std::string_view ZoneField() const { return zone != nullptr ? FetchField(zone->ZoneName) : std::string_view(); }
  std::string_view Zone() const { return TrimSpaces(ZoneField()); }
};

/// The fields of a call's record that the call gives: its date, its duration and its texts as
/// the table shows them. Only a record that is kept or shown needs them, so a call that is only
/// counted costs no copies.
inline void TakeCall(const LoggedCall& call, CallRecord& record) {
  record.date = call.date;
  record.duration = call.duration;
  record.seconds = call.seconds;
  const std::string_view clock = call.clock.substr(0, record.clock.size());
  std::copy(clock.begin(), clock.end(), record.clock.begin());
  record.clockLength = static_cast<std::uint8_t>(clock.size());
  const std::string_view number = call.number.substr(0, record.number.size());
  record.number.fill(' ');
  std::copy(number.begin(), number.end(), record.number.begin());
  record.numberLength = static_cast<std::uint8_t>(number.size());
}

/// A listed file: the date line it stands under, and the file's name as the line gives it.
struct FileEntry {
  const LogDate* date = nullptr;
  std::string_view name;
};

/// Records in the order they came, in blocks that are never moved or copied as the list grows.
template <class Record>
class RecordList {
 public:
  void push_back(const Record& record) {
    if (blocks_.empty() || blocks_.back().count == kBlockRecords) {
      blocks_.push_back({std::make_unique<Record[]>(kBlockRecords), 0});
    }
    Block& last = blocks_.back();
    last.records[last.count++] = record;
  }
  /// Moves the records of `other` to the end of this list, blocks and all.
  void Adopt(RecordList&& other) {
    for (Block& block : other.blocks_) blocks_.push_back(std::move(block));
    other.clear();
  }
  void clear() {
    blocks_.clear();
  }
  /// Calls `f` with each record, in order.
  template <class F>
  void ForEach(F&& f) const {
    ForEachIn(0, blocks_.size(), f);
  }
  /// The blocks the records are kept in: a printer's parts are ranges of them.
  std::size_t blocks() const { return blocks_.size(); }
  /// Calls `f` with each record of blocks [first, end), in order.
  template <class F>
  void ForEachIn(std::size_t first, std::size_t end, F&& f) const {
    for (std::size_t b = first; b < end && b < blocks_.size(); ++b) {
      const Block& block = blocks_[b];
      for (std::size_t i = 0; i < block.count; ++i) f(block.records[i]);
    }
  }

 private:
  /// Small, so that the part of a block left empty when a list is adopted costs little.
  static constexpr std::size_t kBlockRecords = 256;
  struct Block {
    std::unique_ptr<Record[]> records;
    std::size_t count = 0;
  };
  std::vector<Block> blocks_;
};

}  // namespace calltab
