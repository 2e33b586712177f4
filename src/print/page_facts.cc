/*
 * Reduces the kept calls and the two file lists to one PageFacts: a day span, a grid of costs and
 * a bounded set of calls. GatherPageFacts runs GatherInParts once for each list; one lambda fills
 * separate parts and another merges them into the result in part order. That order matters for the
 * costs, since a floating-point sum depends on the order of its additions. TableCalls holds
 * pointers into the findings, which must outlive what Take returns.
 */
#include "print/page_facts.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <utility>

#include "text/calendar.h"
#include "text/text_rules.h"

namespace calltab {

namespace {

/// The weekday of a date line, 0 for Sunday: as written, else by the calendar.
int WeekdayOf(const LogDate& date) {
  if (date.weekdayNumber >= 0 && date.weekdayNumber < 7) return date.weekdayNumber;
  const CalendarDate d = DateOfDay(date.day);
  const std::chrono::year_month_day ymd{std::chrono::year(d.year), std::chrono::month(static_cast<unsigned>(d.month)),
                                        std::chrono::day(static_cast<unsigned>(d.day))};
  return static_cast<int>(std::chrono::weekday(std::chrono::sys_days(ymd)).c_encoding());
}

/// Gathers a part, from `fresh` on, from each part of `list`'s blocks with
/// `gather(part, record, order)` on the run's threads, and hands the parts in their order to
/// `take`.
template <class Part, class Record, class Gather, class Take>
void GatherInParts(const RecordList<Record>& list, const PartOptions& options, const Part& fresh, const Gather& gather,
                   const Take& take) {
  // At least one block a part, as the count divides by it. The count rounds up: 10 blocks at 4 a
  // part make 3 parts, the last of 2 blocks.
  const std::size_t perPart = std::max<std::size_t>(1, options.blocksPerPart);
  const std::size_t count = (list.blocks() + perPart - 1) / perPart;
  // Parts whose indexes differ by a multiple of the slot count share a slot, so a part must be
  // taken before the next one in its slot begins. The slot count goes to MakeInOrder for that
  // reason.
  std::vector<Part> slots(2 * std::size_t{std::max(options.threads, 1u)});
  MakeInOrder(
      count, options.threads, slots.size(),
      [&](std::size_t index) {
        Part& part = slots[index % slots.size()];
        // The slot may still hold what an earlier part left in it.
        part = fresh;
        for (std::size_t block = index * perPart; block < std::min((index + 1) * perPart, list.blocks()); ++block) {
          // The place in the log: the block, then the place in it.
          std::uint64_t order = std::uint64_t{block} << 32;
          list.ForEachIn(block, block + 1, [&](const Record& record) { gather(part, record, order++); });
        }
      },
      [&](std::size_t index) { take(std::move(slots[index % slots.size()])); });
}

}  // namespace

void CostByHour::Add(const CallRecord& call) {
  const std::string_view clock = TrimSpaces(call.Clock());
  const bool readable = clock.size() >= 2 && IsDigit(clock[0]) && IsDigit(clock[1]) && (clock.size() == 2 || clock[2] == ':');
  // "09:15" gives 9. "9:15" is not readable and gets 24, which falls out below just as a written
  // "24:00" does.
  const int hour = readable ? (clock[0] - '0') * 10 + (clock[1] - '0') : 24;
  if (hour >= 24) {
    ++withoutHour;
    return;
  }
  double& at = cost[static_cast<std::size_t>(WeekdayOf(*call.date))][static_cast<std::size_t>(hour)];
  at = at + call.cost;
}

void CostByHour::Add(const CostByHour& later) {
  for (std::size_t day = 0; day < cost.size(); ++day) {
    for (std::size_t hour = 0; hour < cost[day].size(); ++hour) cost[day][hour] = cost[day][hour] + later.cost[day][hour];
  }
  withoutHour += later.withoutHour;
}

// With Dearer as the heap's ordering the front is the least dear call kept. At most 2 and costs 5,
// 3, 4, the 4 replaces the 3; a later call of equal cost replaces nothing. A limit of 0 keeps no
// call and never reads the front.
void TableCalls::Offer(const Ranked& ranked) {
  if (heap_.size() < most_) {
    heap_.push_back(ranked);
    std::push_heap(heap_.begin(), heap_.end(), Dearer);
  } else if (most_ > 0 && Dearer(ranked, heap_.front())) {
    std::pop_heap(heap_.begin(), heap_.end(), Dearer);
    heap_.back() = ranked;
    std::push_heap(heap_.begin(), heap_.end(), Dearer);
  }
}

void TableCalls::Add(const CallRecord& call, std::uint64_t order) {
  ++count_;
  Offer({call.cost, order, &call});
}

// A call that a part dropped had `most_` dearer ones in that part, so it cannot belong to the
// merged table either. The counts are added apart because the heap lacks the dropped calls.
void TableCalls::Add(TableCalls&& later) {
  count_ += later.count_;
  for (const Ranked& ranked : later.heap_) Offer(ranked);
  later.heap_.clear();
}

std::vector<const CallRecord*> TableCalls::Take() {
  if (count_ <= most_) {
    // Every call is kept: the table is in the order of the log.
    std::sort(heap_.begin(), heap_.end(), [](const Ranked& a, const Ranked& b) { return a.order < b.order; });
  } else {
    std::sort(heap_.begin(), heap_.end(), Dearer);
  }
  std::vector<const CallRecord*> calls;
  calls.reserve(heap_.size());
  for (const Ranked& r : heap_) calls.push_back(r.call);
  // The swap frees the memory, which clear() would keep; count() still answers afterwards.
  std::vector<Ranked>().swap(heap_);
  return calls;
}

PageFacts GatherPageFacts(const ScanFindings& findings, const PartOptions& parts, std::size_t most) {
  // Carries the table's limit into each part, as the slots are first made with the default one.
  const PageFacts fresh{DaySpan(), CostByHour(), TableCalls(most)};
  PageFacts facts = fresh;
  GatherInParts(
      findings.Calls, parts, fresh,
      [](PageFacts& part, const CallRecord& call, std::uint64_t order) {
        if (!call.Priced()) return;
        part.days.Add(call.date->day);
        part.hours.Add(call);
        part.table.Add(call, order);
      },
      [&facts](PageFacts&& part) {
        facts.days.Add(part.days);
        facts.hours.Add(part.hours);
        facts.table.Add(std::move(part.table));
      });
  auto fileDays = [&](const RecordList<FileEntry>& list) {
    GatherInParts(
        list, parts, DaySpan(), [](DaySpan& days, const FileEntry& entry, std::uint64_t) { days.Add(entry.date->day); },
        [&facts](DaySpan&& days) { facts.days.Add(days); });
  };
  fileDays(findings.Received);
  fileDays(findings.Sent);
  return facts;
}

}  // namespace calltab
