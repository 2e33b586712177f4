#include "print/printers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "print/csv.h"
#include "print/json.h"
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
      {"-X1 -JSON", {.calls = true, .unpriced = true}},
      {"-X0 -JSON -R -Z REGION", {.calls = true, .received = true}},
      {"-JSON -R -S -SUM", {.calls = true, .unpriced = true, .received = true, .sent = true}},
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
TEST(Printers, TheCsvTableTheJsonLinesAndThePageOwnStdoutWhereverTheirWordStands) {
  EXPECT_FALSE(StdoutOwned(Options("-R -S -SUM")));
  for (const std::string word : {"CSV", "JSON", "HTML"}) {
    const std::string asked = "-" + word;
    for (const std::string& line : {asked, "-X0 " + asked, "-I " + asked, asked + " -VERSION", "-99999999999 " + asked}) {
      EXPECT_TRUE(StdoutOwned(Options(line))) << line;
    }
    const Printer* printer = PrinterOfWord(word);
    ASSERT_NE(printer, nullptr) << word;
    EXPECT_TRUE(printer->ownsStdout);
    EXPECT_TRUE(Options(asked).*printer->flag) << word;
  }
  EXPECT_FALSE(Options("-CSV").Json);
  EXPECT_FALSE(Options("-JSON").Csv);
  EXPECT_FALSE(Options("-HTML").Csv);
  EXPECT_FALSE(Options("-CSV").Html);
  EXPECT_EQ(PrinterOfWord("SUM"), nullptr);  // an option of the console's printers, not a printer's word
}

// The outputs come in the order of the table, the console's to the console and the CSV table
// or the JSON lines (the total last) alone to stdout; an amount too large to show ends the run
// before anything is printed.
TEST(Printers, EachOutputGoesToItsStream) {
  struct Case {
    std::string line;
    std::vector<std::string> out;
  } cases[] = {
      {"-X1 -S -CSV", {std::string(kCsvHeader), "sent,,,,,,,,,,,OUT.PKT"}},
      {"-X1 -S -JSON",
       {R"({"type":"sent","date":"","name":"OUT.PKT"})", R"({"type":"total","calls":2,"cost":0.45,"unpriced":3})"}},
  };
  for (const Case& c : cases) {
    Settings settings;
    static_cast<CommandLineSettings&>(settings) = Options(c.line);
    LogDate date;
    date.text = "Tue 07 Apr 92";
    ScanFindings findings;
    findings.Sent.push_back({&date, "OUT.PKT"});
    findings.CallCount = 2;
    findings.TotalCost = 0.449;
    findings.UnmatchedCalls = 3;
    testing::RecordingConsole console;
    testing::RecordingConsole out;
    PrintOutputs(settings, findings, console, out);
    EXPECT_EQ(console.lines, (std::vector<std::string>{TotalsLine(2, 45), "", "", " Sent files:", "",
                                                       " Tue 07 Apr 92  OUT.PKT", ""}))
        << c.line;
    EXPECT_EQ(out.lines, c.out) << c.line;
    findings.TotalCost = 1e300;
    testing::RecordingConsole none;
    EXPECT_THROW(PrintOutputs(settings, findings, none, none), ProgramError) << c.line;
    EXPECT_TRUE(none.lines.empty()) << c.line;
  }
}

}  // namespace
}  // namespace calltab
