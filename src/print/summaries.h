#pragma once
// The -SUM tables' groups: the selected calls by month, by zone and by number. They hold one
// group for each key, never the calls themselves.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include <utility>
#include <vector>

#include "config/settings.h"
#include "log/findings.h"
#include "log/records.h"
#include "print/in_order.h"

namespace calltab {

/// The calls of one key: their count, charged seconds, units and cost (their unrounded costs
/// added in the order of the log).
struct CallGroup {
  std::uint64_t calls = 0;
  std::int64_t seconds = 0;  // below 0 when a negative DELAY outweighs the calls
  std::uint64_t units = 0;
  double cost = 0.0;

  void Add(const CallRecord& call) {
    ++calls;
    seconds += call.seconds;
    units += static_cast<std::uint64_t>(call.units);
    cost = cost + call.cost;
  }
};

class Summaries {
 public:
  Summaries() = default;

  /// The groups of the priced calls that the findings kept, their costs added in the order
  /// of the log. On several threads the months, the zones and the numbers are grouped each
  /// on a thread of its own, as parts made by MakeInOrder; on one, in one pass over the calls.
  explicit Summaries(const ScanFindings& findings, const PartOptions& parts = DefaultPartOptions());

  /// By year * 12 + month - 1, in date order.
  const std::map<std::int32_t, CallGroup>& months() const { return months_; }
  /// Hashed: a log has many numbers, and one is looked up for every call.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  using Groups = std::unordered_map<std::string, CallGroup, TextHash, std::equal_to<>>;
  const Groups& zones() const { return zones_; }
  const Groups& numbers() const { return numbers_; }

 private:
  std::map<std::int32_t, CallGroup> months_;
  Groups zones_;
  Groups numbers_;
};

/// The month of the tables (year * 12 + month - 1) of a DayNumber.
std::int32_t MonthOfDay(std::int32_t day);

/// "1992-04" for a month of the tables (year * 12 + month - 1).
std::string MonthText(std::int32_t month);

/// The zones that had calls, in the order of CALLTAB.CFG (of a name's first zone record).
std::vector<std::string> ZonesInOrder(const Settings& settings, const Summaries& summaries);

/// The numbers, most expensive first, ties by number.
std::vector<std::pair<std::string_view, const CallGroup*>> NumbersByCost(const Summaries& summaries);

/// Each group in the order of the -SUM tables, as `visit(kind, key, group)`: the months
/// ("month", "1992-04"), the zones in the order of CALLTAB.CFG ("zone"), the numbers most
/// expensive first ("number").
template <class Visit>
void ForEachGroup(const Settings& settings, const Summaries& sums, const Visit& visit) {
  for (const auto& [month, group] : sums.months()) visit(std::string_view("month"), MonthText(month), group);
  for (const std::string& zone : ZonesInOrder(settings, sums)) visit(std::string_view("zone"), zone, sums.zones().at(zone));
  for (const auto& [number, group] : NumbersByCost(sums)) visit(std::string_view("number"), number, *group);
}

}  // namespace calltab
