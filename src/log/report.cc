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

void StartReport(ProgramState& state) {
  state.ReportLines.push_back(kReportHeader);
  state.ReportLines.push_back("");
}

void CompleteReport(ProgramState& state) {
  state.ReportLines.push_back(" " + std::string(74, '-'));
  // A thousandth (as a single-precision constant) is added before the total is cut down to
  // whole hundredths.
  state.TotalCost = state.TotalCost + static_cast<double>(0.001f);
  std::int64_t hundredths =
      RoundToInteger<std::int64_t>(FloorValue(static_cast<long double>(state.TotalCost) * 100));
  state.ReportLines.push_back(TotalsLine(state.CallCount, hundredths));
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

void PrintReport(const ProgramState& state, host::Console& console) {
  if (state.CostMode == kFullTable) {
    for (std::size_t i = 0; i < state.ReportLines.size(); ++i) console.WriteLine(state.ReportLines[i]);
  } else if (state.CostMode == kTotalsOnly) {
    console.WriteLine(state.ReportLines.back());
  }
  if (state.ShowReceived) PrintList(" Received files:", state.ReceivedList, console);
  if (state.ShowSent) PrintList(" Sent files:", state.SentList, console);
}

}  // namespace calltab
