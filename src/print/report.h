#pragma once
// The console's printers: the call table (header, call lines, separator, totals line) and the
// two file lists, printed once after the scan from what it found, so that a run that fails
// prints none of it; and the amounts and lines they print.

#include <cstdint>
#include <string>

#include "host/host.h"
#include "log/findings.h"
#include "log/records.h"
#include "print/printer.h"
#include "print/summaries.h"
#include "print/text_parts.h"

namespace calltab {

inline constexpr std::string_view kReportHeader =
    " Date            Time     Connect      Phonenumber     Zone           Costs";

/// An amount in hundredths with two decimals: 0 "0.00", 5 "0.05", -5 "-.05", 123456 "1234.56".
std::string AmountText(std::int64_t hundredths);
/// The same into `out` (at least 24 bytes); gives its length.
std::size_t AmountText(std::int64_t hundredths, char* out);

/// The total as the totals line shows it, in whole hundredths: a thousandth (as a
/// single-precision constant) is added before the total is cut down.
std::int64_t TotalHundredths(double totalCost);

/// The totals line: " Calls : " and the count in 20 columns, 35 blanks, then "Total : " and
/// the amount ending in column 75; either side widens only when its text needs more room.
std::string TotalsLine(std::uint64_t calls, std::int64_t hundredths);

/// Raises 6, as printing them would, when the total or a summary's cost is too large to show.
void CheckAmountsFit(const ScanFindings& findings, const Summaries& summaries);

/// The call table's line of a priced call, at the end of `text`.
void AddCallLine(const CallRecord& call, LineText& text);
/// A file list's line of an entry, at the end of `text`.
void AddListLine(const FileEntry& entry, LineText& text);

/// "h:mm:ss" for a number of seconds, hours without bound; "-h:mm:ss" below 0.
std::string ClockText(std::int64_t seconds);

/// The call table with its totals line, or (-X1) the totals line alone.
void PrintCallTable(const PrinterInput& run, host::Console& console);
/// The block of a file list (-R, -S): its heading and a line for each kept entry.
void PrintReceivedList(const PrinterInput& run, host::Console& console);
void PrintSentList(const PrinterInput& run, host::Console& console);

}  // namespace calltab
