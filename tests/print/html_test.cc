#include "print/html.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "app/driver.h"
#include "support/memory_file_system.h"
#include "support/test_host.h"

namespace calltab {
namespace {

using testing::CrLf;
using Lines = std::vector<std::string>;

std::string Joined(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

/// The page of a -HTML run (stdout) and its console (stderr) of the fixture's tariff over `log`.
struct PageRun {
  std::string page;
  Lines console;
  int status = 0;
};

PageRun RunPage(const std::string& options, const Lines& log, const std::string& config = testing::FixtureConfig()) {
  testing::MemoryFileSystem files;
  files.files["CALLTAB.CFG"] = config;
  files.files["FD.LOG"] = CrLf(log);
  const testing::RunResult run = testing::RunCalltab("-HTML " + options, files);
  return {Joined(run.lines), run.errors, run.status};
}

/// The fixture's CALLTAB.CFG with `text` written `instead`.
std::string FixtureWith(const std::string& text, const std::string& instead) {
  std::string config = testing::FixtureConfig();
  return config.replace(config.find(text), text.size(), instead);
}

/// The text of the section of that id, from its start to its end.
std::string Section(const std::string& page, const std::string& id) {
  const std::size_t start = page.find("<section id=\"" + id + "\">");
  if (start == std::string::npos) return {};
  return page.substr(start, page.find("</section>", start) - start);
}

/// The text of the first element after `from` that begins with `start`, and where it ends.
std::pair<std::string, std::size_t> TextOf(const std::string& page, const std::string& start, std::size_t from) {
  const std::size_t at = page.find(start, from);
  if (at == std::string::npos) return {"", std::string::npos};
  const std::size_t begin = page.find('>', at) + 1;
  const std::size_t end = page.find('<', begin);
  return {page.substr(begin, end - begin), end};
}

/// The key and figure of each bar of a chart, in order.
std::vector<std::pair<std::string, std::string>> Bars(const std::string& section) {
  std::vector<std::pair<std::string, std::string>> bars;
  for (auto key = TextOf(section, "<text class=\"key\"", 0); key.second != std::string::npos;
       key = TextOf(section, "<text class=\"key\"", key.second)) {
    const auto figure = TextOf(section, "<text class=\"figure\"", key.second);
    bars.emplace_back(key.first, figure.first);
  }
  return bars;
}

/// The text of the element of that id.
std::string ById(const std::string& page, const std::string& id) {
  const std::size_t at = page.find("id=\"" + id + "\">");
  if (at == std::string::npos) return "(none)";
  const std::size_t start = page.find('>', at) + 1;
  return page.substr(start, page.find('<', start) - start);
}

std::size_t RowsOf(const std::string& section) {
  std::size_t rows = 0;
  for (std::size_t at = section.find("<tr><td>"); at != std::string::npos; at = section.find("<tr><td>", at + 1)) ++rows;
  return rows;
}

TEST(HtmlEscaped, EveryByteThatEndsATextOrAnAttributeIsAReference) {
  struct Case {
    std::string text, escaped;
  } cases[] = {
      {"", ""},
      {"NODELIST.A92", "NODELIST.A92"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"\"><img src=x onerror=alert(1)>", "&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"},
      {"a&b", "a&amp;b"},
      {"&amp;", "&amp;amp;"},
      {"it's", "it&#39;s"},
      {"<<>>", "&lt;&lt;&gt;&gt;"},
      {"\xe4\xf6 \xc3\xa4", "\xe4\xf6 \xc3\xa4"},  // other bytes stand as they are
  };
  for (const Case& c : cases) EXPECT_EQ(HtmlEscaped(c.text), c.escaped) << c.text;
}

// A remote system names the files it sends: a name full of markup is text on the page, in
// both lists, and so is a number or a zone name.
TEST(HtmlPage, TextFromTheLogStaysText) {
  const PageRun run = RunPage("-R -S", {"----------  Tue 07 Apr 92, start", "~ 14:02:33  Phone +99-555-0100",
                                        "* 14:03:00  Rcvd <script>alert(1)</script>",
                                        "* 14:03:10  Sent \"><img src=x onerror=alert(1)>",
                                        "$ 14:05:12  To 99-555-0100, 2:37, done"});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.page.find("<script"), std::string::npos);
  EXPECT_EQ(run.page.find("<img"), std::string::npos);
  EXPECT_NE(Section(run.page, "received").find("<td class=file>&lt;script&gt;alert(1)&lt;/script&gt;\n"),
            std::string::npos)
      << run.page;
  EXPECT_NE(Section(run.page, "sent").find("<td class=file>&quot;&gt;&lt;img src=x onerror=alert(1)&gt;\n"),
            std::string::npos)
      << run.page;
  EXPECT_NE(run.page.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                          "style-src 'unsafe-inline'; img-src data:\">"),
            std::string::npos);
  // A number from the dial line and a zone name from CALLTAB.CFG are text as well.
  const PageRun marked = RunPage("-SUM -X1", {"----------  Tue 07 Apr 92, start", "~ 14:02:33  Phone +98-<b>1</b>",
                                              "$ 14:05:12  To 98-<b>1</b>, 2:37, done"},
                                 FixtureWith("ZONE LONGDIST", "ZONE <i>L&</i>"));
  ASSERT_EQ(marked.status, 0);
  std::string lower = marked.page;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  EXPECT_EQ(lower.find("<i>"), std::string::npos);
  EXPECT_EQ(lower.find("<b>"), std::string::npos);
  // The -SUM zone row and number row name them as the page must show them.
  const auto zones = Bars(Section(marked.page, "zones"));
  const auto numbers = Bars(Section(marked.page, "numbers"));
  ASSERT_EQ(zones.size(), 1u);
  ASSERT_EQ(numbers.size(), 1u);
  auto firstRow = [&](const std::string& title) {
    const auto header = std::find_if(marked.console.begin(), marked.console.end(),
                                     [&](const std::string& line) { return line.starts_with(" " + title + " "); });
    return header + 1 < marked.console.end() ? *(header + 1) : std::string();
  };
  const std::string zoneRow = firstRow("Zone");
  const std::string numberRow = firstRow("Number");
  ASSERT_FALSE(zoneRow.empty());
  ASSERT_FALSE(numberRow.empty());
  EXPECT_EQ(zones[0].first, HtmlEscaped(zoneRow.substr(1, zoneRow.find(' ', 1) - 1))) << zoneRow;
  EXPECT_EQ(numbers[0].first, HtmlEscaped(numberRow.substr(1, numberRow.find(' ', 1) - 1))) << numberRow;
  EXPECT_NE(zones[0].first.find("&lt;"), std::string::npos);
  EXPECT_NE(numbers[0].first.find("&lt;b&gt;"), std::string::npos);

  // The console went to stderr: its call table is there, and none of it is on the page.
  ASSERT_GT(run.console.size(), 6u);
  EXPECT_EQ(run.console[4], " Date            Time     Connect      Phonenumber     Zone           Costs");
  EXPECT_EQ(run.page.find("Phonenumber"), std::string::npos);
}

// Every month from the first day's to the last day's has its bar, a month without calls as 0,
// and each month's figure is the -SUM table's.
TEST(HtmlPage, EveryMonthOfTheRangeHasItsBarAndTheSumsFigures) {
  const PageRun run = RunPage("-SUM -X1", {"----------  Fri 31 Jan 92, start", "~ 14:02:33  Phone +99-555-0100",
                                           "$ 14:05:12  To 99-555-0100, 2:37, done",
                                           "----------  Sat 18 Apr 92, start", "~ 10:00:00  Phone +98-4711",
                                           "$ 10:12:00  To 98-4711, 12:00, done", "~ 23:00:00  Phone +99-555-1",
                                           "$ 23:01:00  To 99-555-1, 1:00, done"});
  ASSERT_EQ(run.status, 0);
  const std::vector<std::pair<std::string, std::string>> months = Bars(Section(run.page, "months"));
  ASSERT_EQ(months.size(), 4u) << Section(run.page, "months");
  EXPECT_EQ(months[0].first, "1992-01");
  EXPECT_EQ(months[1], std::make_pair(std::string("1992-02"), std::string("0.00")));
  EXPECT_EQ(months[2], std::make_pair(std::string("1992-03"), std::string("0.00")));
  EXPECT_EQ(months[3].first, "1992-04");
  // The console's -SUM month rows: " 1992-01 ... cost".
  std::vector<std::pair<std::string, std::string>> summed;
  for (const std::string& line : run.console) {
    if (line.size() > 8 && line.substr(1, 5) == "1992-") summed.emplace_back(line.substr(1, 7), line.substr(line.rfind(' ') + 1));
  }
  ASSERT_EQ(summed.size(), 2u);
  EXPECT_EQ(months[0], summed[0]);
  EXPECT_EQ(months[3], summed[1]);
  const std::vector<std::pair<std::string, std::string>> zones = Bars(Section(run.page, "zones"));
  ASSERT_EQ(zones.size(), 2u);
  EXPECT_EQ(zones[0].first, "REGION");
  EXPECT_EQ(zones[1].first, "LONGDIST");
  const std::string totals = run.console.at(4);  // -X1: the totals line after the banner
  EXPECT_EQ(ById(run.page, "total"), totals.substr(totals.rfind(' ') + 1));
  EXPECT_EQ(ById(run.page, "calls"), "3");
  EXPECT_EQ(ById(run.page, "first-day"), "1992-01-31");
  EXPECT_EQ(ById(run.page, "last-day"), "1992-04-18");
}

// Each call's cost lands in the cell of its weekday as the date line writes it (which the
// tariff goes by: 18 April 1992 was a Saturday) and of the hour it began.
TEST(HtmlPage, TheMapPutsEachCostAtItsWeekdayAndHour) {
  const PageRun run = RunPage("-X1", {"----------  Mon 18 Apr 92, start", "~ 10:59:00  Phone +98-4711",
                                      "$ 11:11:00  To 98-4711, 12:00, done"});
  ASSERT_EQ(run.status, 0);
  const std::string totals = run.console.at(4);
  const std::string cost = totals.substr(totals.rfind(' ') + 1);
  ASSERT_NE(cost, "0.00");
  const std::string map = Section(run.page, "hours");
  EXPECT_NE(map.find("<title>Mon 10:00 " + cost + "</title>"), std::string::npos);
  EXPECT_NE(map.find(">" + cost + "</text>"), std::string::npos);  // written on its cell
  for (const std::string empty : {"Mon 11:00", "Mon 09:00", "Sat 10:00", "Sun 10:00"}) {
    EXPECT_NE(map.find("<title>" + empty + " 0.00</title>"), std::string::npos) << empty;
  }
  // Without -SUM the page still has the groups that -SUM would print.
  EXPECT_EQ(Bars(Section(run.page, "zones")), (std::vector<std::pair<std::string, std::string>>{{"LONGDIST", cost}}));
}

// A chart makes room for its longest key and figure: an amount of many digits is not cut off
// at the chart's edge.
TEST(HtmlPage, AChartHasRoomForItsLongestFigure) {
  const PageRun run = RunPage("-X1", {"----------  Tue 07 Apr 92, start", "~ 14:02:33  Phone +98-4711-2020-3030-40",
                                      "$ 16:05:12  To 98, 2:02:37, done"},
                              FixtureWith("TIC 0.15", "TIC 9999.99"));
  ASSERT_EQ(run.status, 0);
  // The number in the attribute `name` of the first element after `from` that begins with `start`.
  auto number = [](const std::string& chart, const std::string& start, const std::string& name) {
    const std::size_t at = chart.find(start);
    return at == std::string::npos ? -1 : std::stoi(chart.substr(chart.find(name + "=\"", at) + name.size() + 2));
  };
  for (const std::string id : {"months", "zones", "numbers"}) {
    const std::string chart = Section(run.page, id);
    const int width = number(chart, "<svg class=\"bars\"", "width");
    const int figureX = number(chart, "<text class=\"figure\"", "x");
    const int barX = number(chart, "<rect class=\"bar\"", "x");
    const std::string figure = TextOf(chart, "<text class=\"figure\"", 0).first;
    const std::string key = TextOf(chart, "<text class=\"key\"", 0).first;
    ASSERT_GE(figure.size(), 10u) << id;  // a dear call: 1234567.89 and more
    // A character of the charts' type is less than 9 units wide.
    EXPECT_LE(figureX + 9 * static_cast<int>(figure.size()), width) << id << ": " << figure;
    EXPECT_LE(9 * static_cast<int>(key.size()), barX) << id << ": " << key;
  }
}

TEST(HtmlPage, ARunWithNoCallsIsAWholePage) {
  const PageRun run = RunPage("-R", {"----------  Tue 07 Apr 92, start", "* 14:03:00  Rcvd A.ZIP"});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(ById(run.page, "calls"), "0");
  EXPECT_EQ(ById(run.page, "total"), "0.00");
  EXPECT_EQ(ById(run.page, "first-day"), "1992-04-07");
  EXPECT_EQ(RowsOf(Section(run.page, "call-table")), 0u);
  EXPECT_EQ(RowsOf(Section(run.page, "received")), 1u);
  EXPECT_NE(Section(run.page, "zones").find("No calls."), std::string::npos);
  EXPECT_EQ(Section(run.page, "sent"), "");  // not asked for
  EXPECT_TRUE(run.page.starts_with("<!DOCTYPE html>\n"));
  EXPECT_TRUE(run.page.ends_with("</body>\n</html>\n"));

  const PageRun empty = RunPage("", {});
  ASSERT_EQ(empty.status, 0);
  EXPECT_EQ(ById(empty.page, "first-day"), "none");
  EXPECT_EQ(Bars(Section(empty.page, "months")).size(), 0u);
}

/// A console that keeps each text handed to WriteLines that does not end with its line's LF.
struct WholeLinesConsole : testing::RecordingConsole {
  void WriteLines(std::string_view text) override {
    if (!text.empty() && text.back() != '\n') cut.emplace_back(text.substr(text.rfind('\n') + 1));
    RecordingConsole::WriteLines(text);
  }
  Lines cut;
};

// The page is handed to the console as whole lines, as WriteLines takes them: the terminal's
// console writes such a text as it stands, so a cut one would join the next write's first line.
TEST(HtmlPage, IsWrittenInWholeLines) {
  testing::MemoryFileSystem files;
  files.files["CALLTAB.CFG"] = testing::FixtureConfig();
  files.files["FD.LOG"] = CrLf({"----------  Tue 07 Apr 92, start", "~ 14:02:33  Phone +99-555-0100",
                                "* 14:03:00  Rcvd A.ZIP", "* 14:03:10  Sent B.ZIP", "$ 14:05:12  To 99-555-0100, 2:37, done"});
  WholeLinesConsole page;
  testing::RecordingConsole console;
  testing::FixedClock clock;
  testing::ScriptedKeyboard keyboard;
  host::Host host{page, console, clock, keyboard, files, {"-HTML", "-SUM", "-R", "-S"}};
  ASSERT_EQ(RunProgram(host), 0);
  EXPECT_EQ(page.cut, Lines{});
  EXPECT_TRUE(std::find(page.lines.begin(), page.lines.end(), "<tr><td>1992-04-07 Tue<td class=file>A.ZIP") !=
              page.lines.end());
}

// With more calls than the table takes, the page shows as many as it takes, and says so.
TEST(HtmlPage, MoreCallsThanTheTableTakesShowTheDearestWithALineThatSaysSo) {
  for (const std::size_t count : {kPageCalls, kPageCalls + 1}) {
    Lines log = {"----------  Tue 07 Apr 92, start"};
    for (std::size_t i = 0; i < count; ++i) {
      log.push_back("~ 14:02:33  Phone +99-555-0100");
      // One dear call in the middle: the table of the dearest begins with it.
      log.push_back(i == count / 2 ? "$ 14:05:12  To 99-555-0100, 59:00, done" : "$ 14:05:12  To 99-555-0100, 0:30, done");
    }
    const PageRun run = RunPage("-X1", log);
    ASSERT_EQ(run.status, 0);
    const std::string table = Section(run.page, "call-table");
    EXPECT_EQ(RowsOf(table), kPageCalls) << count;
    const std::size_t firstRow = table.find("<tr><td>");
    const bool dearFirst = table.find("59:00", firstRow) < table.find("0:30", firstRow);
    if (count > kPageCalls) {
      EXPECT_NE(table.find("The " + std::to_string(kPageCalls) + " dearest of " + std::to_string(count) + " calls"),
                std::string::npos);
      EXPECT_TRUE(dearFirst);
    } else {
      EXPECT_EQ(table.find("dearest of"), std::string::npos);
      EXPECT_FALSE(dearFirst);  // in the order of the log
    }
  }
}

}  // namespace
}  // namespace calltab
