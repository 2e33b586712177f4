#include "log/report.h"

#include <charconv>

namespace calltab {

std::size_t AmountText(std::int64_t hundredths, char* out) {
  std::uint64_t magnitude = hundredths < 0 ? ~static_cast<std::uint64_t>(hundredths) + 1
                                           : static_cast<std::uint64_t>(hundredths);
  char* at = out;
  if (hundredths < 0) *at++ = '-';
  // Negative amounts above -1 have no zero before the point ("-.05"), as the old runtime
  // printed them.
  if (hundredths >= 0 || magnitude >= 100) at = std::to_chars(at, at + 21, magnitude / 100).ptr;
  *at++ = '.';
  *at++ = static_cast<char>('0' + magnitude % 100 / 10);
  *at++ = static_cast<char>('0' + magnitude % 10);
  return static_cast<std::size_t>(at - out);
}

std::string AmountText(std::int64_t hundredths) {
  char text[32];
  return std::string(text, AmountText(hundredths, text));
}

std::string TotalsLine(std::uint64_t calls, std::int64_t hundredths) {
  std::string left = " Calls : " + IntegerText(static_cast<std::int64_t>(calls));
  if (left.size() < 20) left.resize(20, ' ');
  std::string right = "Total : " + AmountText(hundredths);
  if (right.size() < 20) right.insert(0, 20 - right.size(), ' ');
  return left + std::string(35, ' ') + right;
}

std::int64_t TotalHundredths(double totalCost) {
  const double total = totalCost + static_cast<double>(0.001f);
  return RoundToInteger<std::int64_t>(FloorValue(static_cast<long double>(total) * 100));
}

namespace {
void PrintList(std::string_view heading, const TextList& list, host::Console& console) {
  console.WriteLine("");
  console.WriteLine("");
  console.WriteLine(heading);
  console.WriteLine("");
  for (std::size_t i = 0; i < list.size(); ++i) console.WriteLine(list[i]);
  console.WriteLine("");
}
}  // namespace

void PrintReport(const Settings& settings, const ScanFindings& findings, host::Console& console) {
  // Made first, in every cost mode: a total too large to show ends the run before anything
  // of the report is printed.
  const std::string totals = TotalsLine(findings.CallCount, TotalHundredths(findings.TotalCost));
  if (settings.CostMode != kNoCosts) {
    if (settings.CostMode == kFullTable) {
      console.WriteLine(kReportHeader);
      console.WriteLine("");
      for (std::size_t i = 0; i < findings.CallLines.size(); ++i) console.WriteLine(findings.CallLines[i]);
      console.WriteLine(" " + std::string(74, '-'));
    }
    console.WriteLine(totals);
  }
  if (settings.ShowReceived) PrintList(" Received files:", findings.ReceivedList, console);
  if (settings.ShowSent) PrintList(" Sent files:", findings.SentList, console);
}

}  // namespace calltab
