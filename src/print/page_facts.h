#pragma once
// What the -HTML page takes from the scan's records beside the -SUM groups: the first and last
// day, the cost by weekday and hour, and the calls of its table. Gathered in parts of the record
// lists' blocks on the run's threads and put together in the order of the parts; a part is as
// many blocks on any number of threads, so that the figures are the same on every machine.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "log/findings.h"
#include "log/records.h"
#include "print/in_order.h"

namespace calltab {

/// The calls the page's table shows at most: with more, it shows the dearest of them.
inline constexpr std::size_t kPageCalls = 5000;

/// The first and last day of the records; first > last when there were none.
struct DaySpan {
  std::int32_t first = std::numeric_limits<std::int32_t>::max();
  std::int32_t last = std::numeric_limits<std::int32_t>::min();
  void Add(std::int32_t day) {
    if (day < first) first = day;
    if (day > last) last = day;
  }
  void Add(const DaySpan& other) {
    if (other.empty()) return;
    Add(other.first);
    Add(other.last);
  }
  bool empty() const { return first > last; }
};

/// The unrounded cost of the priced calls by weekday (0 for Sunday, as the date line writes
/// it, which the tariff goes by) and the hour that the call began in; a call whose time gives
/// no hour is counted apart.
struct CostByHour {
  std::array<std::array<double, 24>, 7> cost{};
  std::uint64_t withoutHour = 0;
  void Add(const CallRecord& call);
  /// Those of a later part, cell by cell.
  void Add(const CostByHour& later);
};

/// The calls of the page's table: every priced call when there are at most `most`, else the
/// `most` dearest by their unrounded cost. Kept in a heap of at most `most` calls.
class TableCalls {
 public:
  explicit TableCalls(std::size_t most = kPageCalls) : most_(most) {}
  /// A priced call; `order` grows with its place in the log.
  void Add(const CallRecord& call, std::uint64_t order);
  /// Those of a later part.
  void Add(TableCalls&& later);
  /// In the order of the log when there were at most `most`, else dearest first (of equal
  /// cost the earlier first). Takes them out: the heap's memory is given back, as the rest of
  /// the page is printed without it.
  std::vector<const CallRecord*> Take();
  /// The priced calls added, shown or not.
  std::uint64_t count() const { return count_; }

 private:
  struct Ranked {
    double cost;
    std::uint64_t order;
    const CallRecord* call;
  };
  /// The dearer first: more cost, or as much and earlier in the log.
  static bool Dearer(const Ranked& a, const Ranked& b) { return a.cost != b.cost ? a.cost > b.cost : a.order < b.order; }
  void Offer(const Ranked& ranked);
  std::size_t most_;
  std::vector<Ranked> heap_;  // its front the cheapest kept, which a dearer call pushes out
  std::uint64_t count_ = 0;
};

/// What the page shows of the records beside the -SUM groups.
struct PageFacts {
  /// Of the priced calls and the listed files.
  DaySpan days;
  CostByHour hours;
  TableCalls table;
};

/// The page's facts of the findings' records, in parts of `parts.blocksPerPart` blocks on
/// `parts.threads` threads; the table takes at most `most` calls.
PageFacts GatherPageFacts(const ScanFindings& findings, const PartOptions& parts, std::size_t most = kPageCalls);

}  // namespace calltab
