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

}  // namespace calltab
