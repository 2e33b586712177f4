#pragma once
// The -HTML page: one self-contained HTML5 page on stdout for the run's days, zone and lists.
// At the top the log, the first and last day, the calls, the total and the unpriced calls;
// then the cost of each month, of each zone and of the dearest numbers as bars, a weekday by
// hour map of cost, the call table and the file lists. Charts are inline SVG with their
// figures written beside them; the page holds no script and loads nothing, and its
// Content-Security-Policy forbids both. Every text from the log or CALLTAB.CFG is escaped.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "print/page_facts.h"
#include "print/printer.h"

namespace calltab {

/// The numbers the page shows, dearest first.
inline constexpr std::size_t kPageNumbers = 20;

/// `text` with &, <, >, " and ' written as character references, so that it stays text in an
/// element and in a quoted attribute alike.
std::string HtmlEscaped(std::string_view text);

/// The printer of -HTML, which owns stdout.
void PrintHtml(const PrinterInput& run, host::Console& out);

}  // namespace calltab
