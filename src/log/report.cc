#include "log/report.h"

namespace calltab {

std::string AmountText(std::int64_t hundredths) {
  std::uint64_t magnitude = hundredths < 0 ? ~static_cast<std::uint64_t>(hundredths) + 1
                                           : static_cast<std::uint64_t>(hundredths);
  std::string whole = std::to_string(magnitude / 100);
  std::string cents = std::to_string(magnitude % 100);
  if (cents.size() < 2) cents.insert(0, 1, '0');
  // Negative amounts above -1 have no zero before the point ("-.05"), as the old runtime
  // printed them.
  if (hundredths < 0) return "-" + (whole == "0" ? std::string() : whole) + "." + cents;
  return whole + "." + cents;
}

std::string TotalsLine(std::uint64_t calls, std::int64_t hundredths) {
  std::string left = " Calls : " + IntegerText(static_cast<std::int64_t>(calls));
  if (left.size() < 20) left.resize(20, ' ');
  std::string right = "Total : " + AmountText(hundredths);
  if (right.size() < 20) right.insert(0, 20 - right.size(), ' ');
  return left + std::string(35, ' ') + right;
}

void StartReport(ProgramState& state) {
  state.ReportLines.emplace_back(kReportHeader);
  state.ReportLines.emplace_back();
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
void PrintList(std::string_view heading, const std::vector<std::string>& list,
               host::Console& console) {
  console.WriteLine("");
  console.WriteLine("");
  console.WriteLine(heading);
  console.WriteLine("");
  for (const std::string& entry : list) console.WriteLine(entry);
  console.WriteLine("");
}
}  // namespace

void PrintReport(const ProgramState& state, host::Console& console) {
  if (state.CostMode == kFullTable) {
    for (const std::string& line : state.ReportLines) console.WriteLine(line);
  } else if (state.CostMode == kTotalsOnly) {
    console.WriteLine(state.ReportLines.back());
  }
  if (state.ShowReceived) PrintList(" Received files:", state.ReceivedList, console);
  if (state.ShowSent) PrintList(" Sent files:", state.SentList, console);
}

}  // namespace calltab
