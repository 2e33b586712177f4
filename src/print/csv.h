#pragma once
// The -CSV table: one header row, then a row for each call, each listed file and, with -SUM,
// each month, zone and number; fields quoted by RFC 4180, rows ending in LF.

#include <cstdint>
#include <string>
#include <string_view>

#include "host/host.h"
#include "print/printer.h"

namespace calltab {

inline constexpr std::string_view kCsvHeader =
    "kind,date,weekday,time,duration,seconds,number,zone,units,cost,calls,file";

/// The fields of one row, in the order of the header; empty fields stay empty.
struct CsvRow {
  std::string_view kind, date, weekday, time, duration, seconds, number, zone, units, cost, calls, file;
};

/// The row's text without its line end, built in `buffer` (which keeps its memory for the
/// next). A field is put in double quotes (its quotes doubled) when it holds a comma, a double
/// quote, CR or LF.
std::string_view FormatCsvRow(const CsvRow& row, std::string& buffer);

/// The printer of -CSV, which owns stdout: the header and every row; with -SUM the month, zone
/// and number rows, from the run's summaries, after the calls and files.
void PrintCsv(const PrinterInput& run, host::Console& out);

}  // namespace calltab
