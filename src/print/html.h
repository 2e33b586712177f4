#pragma once
// The -HTML page: one self-contained HTML5 page on stdout for the run's days, zone and lists.
// At the top the log, the first and last day, the calls, the total and the unpriced calls;
// then the cost of each month, of each zone and of the dearest numbers as bars, a weekday by
// hour map of cost, the call table and the file lists. Charts are inline SVG with their
// figures written beside them; the page holds no script and loads nothing, and its
// Content-Security-Policy forbids both. Every text from the log or CALLTAB.CFG is escaped.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "log/records.h"
#include "print/printer.h"

namespace calltab {

/// The calls the page's table shows at most: with more, it shows the dearest of them.
inline constexpr std::size_t kPageCalls = 5000;
/// The numbers the page shows, dearest first.
inline constexpr std::size_t kPageNumbers = 20;

/// `text` with &, <, >, " and ' written as character references, so that it stays text in an
/// element and in a quoted attribute alike.
std::string HtmlEscaped(std::string_view text);

/// The calls of the page's table: every priced call in the order of the log when there are
/// at most `most`, else the `most` dearest by their unrounded cost, dearest first (of equal
/// cost the earlier first). Kept in a heap of `most` calls while the calls are read.
std::vector<const CallRecord*> TableCalls(const RecordList<CallRecord>& calls, std::size_t most = kPageCalls);

/// The unrounded cost of the priced calls by weekday (0 for Sunday, as the date line writes
/// it) and the hour that the call began in; a call whose time gives no hour is counted apart.
struct CostByHour {
  std::array<std::array<double, 24>, 7> cost{};
  std::uint64_t withoutHour = 0;
  void Add(const CallRecord& call);
};

/// The printer of -HTML, which owns stdout.
void PrintHtml(const PrinterInput& run, host::Console& out);

}  // namespace calltab
