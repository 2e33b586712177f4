#include "print/printers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "print/csv.h"
#include "print/report.h"
#include "support/test_host.h"

namespace calltab {
namespace {

CommandLineSettings Options(const std::string& line) {
  testing::FixedClock clock;
  Warnings warnings;
  return ReadCommandLine(line, clock, warnings).settings;
}

// The scan keeps the records that some wanted printer prints, and no others: their memory
// grows with the log.
TEST(Printers, TheScanKeepsWhatTheWantedPrintersPrint) {
  struct Case {
    std::string line;
    RecordsKept kept;
  } cases[] = {
      {"", {.calls = true}},
      {"-X1", {}},
      {"-X0 -R", {.received = true}},
      {"-X1 -S", {.sent = true}},
      {"-X1 -SUM", {.calls = true}},
      {"-X0 -SUM -R -S", {.calls = true, .received = true, .sent = true}},
      {"-X1 -CSV", {.calls = true, .unpriced = true}},
      {"-X1 -CSV -Z REGION", {.calls = true}},
      {"-CSV -R -S -SUM", {.calls = true, .unpriced = true, .received = true, .sent = true}},
      {"-X0 -CSV -S -Z ABROAD", {.calls = true, .sent = true}},
      {"-X1 -HTML", {.calls = true}},
      {"-X0 -HTML -R -S", {.calls = true, .received = true, .sent = true}},
  };
  for (const Case& c : cases) {
    const RecordsKept kept = RecordsPrinted(Options(c.line));
    EXPECT_EQ(kept, c.kept) << c.line << ": calls " << kept.calls << ", unpriced " << kept.unpriced << ", received "
                            << kept.received << ", sent " << kept.sent;
  }
}

// A printer that owns stdout sends the console to stderr, and its word anywhere on the command
// line asks for it, after a request or a value too large as well.
TEST(Printers, TheCsvTableOwnsStdoutWhereverItsWordStands) {
  EXPECT_FALSE(StdoutOwned(Options("-R -S -SUM")));
  for (const std::string line : {"-CSV", "-X0 -CSV", "-I -CSV", "-CSV -VERSION", "-99999999999 -CSV"}) {
    EXPECT_TRUE(StdoutOwned(Options(line))) << line;
  }
  const Printer* csv = PrinterOfWord("CSV");
  ASSERT_NE(csv, nullptr);
  EXPECT_TRUE(csv->ownsStdout);
  const Printer* html = PrinterOfWord("HTML");
  ASSERT_NE(html, nullptr);
  EXPECT_TRUE(html->ownsStdout);
  EXPECT_TRUE(StdoutOwned(Options("-X1 -HTML")));
  EXPECT_EQ(PrinterOfWord("SUM"), nullptr);  // an option of the console's printers, not a printer's word
}

// The outputs come in the order of the table, the console's to the console and the CSV table
// alone to stdout; an amount too large to show ends the run before anything is printed.
TEST(Printers, EachOutputGoesToItsStream) {
  Settings settings;
  static_cast<CommandLineSettings&>(settings) = Options("-X1 -S -CSV");
  LogDate date;
  date.text = "Tue 07 Apr 92";
  ScanFindings findings;
  findings.Sent.push_back({&date, "OUT.PKT"});
  testing::RecordingConsole console;
  testing::RecordingConsole out;
  PrintOutputs(settings, findings, console, out);
  EXPECT_EQ(console.lines, (std::vector<std::string>{TotalsLine(0, 0), "", "", " Sent files:", "",
                                                     " Tue 07 Apr 92  OUT.PKT", ""}));
  EXPECT_EQ(out.lines, (std::vector<std::string>{std::string(kCsvHeader), "sent,,,,,,,,,,,OUT.PKT"}));
  findings.TotalCost = 1e300;
  testing::RecordingConsole none;
  EXPECT_THROW(PrintOutputs(settings, findings, none, none), ProgramError);
  EXPECT_TRUE(none.lines.empty());
}

}  // namespace
}  // namespace calltab
