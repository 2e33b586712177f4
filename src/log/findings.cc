#include "log/findings.h"

namespace calltab {

RecordsKept RecordsKept::For(const Settings& settings) {
  RecordsKept kept;
  kept.calls = settings.CostMode == kFullTable || settings.Csv || settings.Summaries;
  // With -Z the CSV table is that of one zone, which a call of no zone is not of.
  kept.unpriced = settings.Csv && settings.ZoneFilter.empty();
  kept.received = settings.ShowReceived;
  kept.sent = settings.ShowSent;
  return kept;
}

void ScanFindings::Append(ScanFindings&& later, std::uint64_t linesBefore) {
  for (double cost : later.LaterCosts) Count(cost);
  // Both kept the same records; those of `later` point into its texts.
  Calls.Adopt(std::move(later.Calls));
  Received.Adopt(std::move(later.Received));
  Sent.Adopt(std::move(later.Sent));
  Texts.Adopt(std::move(later.Texts));
  if (UnmatchedCalls == 0) FirstUnmatched = std::move(later.FirstUnmatched);
  UnmatchedCalls += later.UnmatchedCalls;
  SawDateLine = SawDateLine || later.SawDateLine;
  ChargesWithoutDial.Append(later.ChargesWithoutDial, linesBefore);
  FourDigitYears.Append(later.FourDigitYears, linesBefore);
  DatesWithoutComma.Append(later.DatesWithoutComma, linesBefore);
}

}  // namespace calltab
