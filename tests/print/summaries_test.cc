#include "print/summaries.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>

#include "print/csv.h"
#include "support/memory_file_system.h"
#include "support/random_picks.h"
#include "support/test_host.h"

namespace calltab {
namespace {

using testing::CrLf;
using Lines = std::vector<std::string>;

/// A tariff of a few zones, some named with commas and quotes, and a log over several months
/// whose file names hold commas, quotes and blanks.
class Generator : testing::RandomPicks {
 public:
  explicit Generator(unsigned seed) : RandomPicks(seed) {}

  std::vector<std::string> zones;

  std::string Config() {
    static const char* kNames[] = {"REGION", "A,B", "SAY\"HI\"", "LONGDIST", "X"};
    static const char* kPrefixes[] = {"99-555", "99-556", "98", "97-1", "96"};
    Lines lines = {"LOGFILE FD.LOG", "TIC 0.15", "DELAY " + std::to_string(Pick(0, 20))};
    const int count = Pick(1, 5);
    for (int z = 0; z < count; ++z) {
      zones.push_back(kNames[z]);
      lines.push_back(std::string("ZONE ") + kNames[z]);
      lines.push_back(std::string("NUM ") + kPrefixes[z]);
      for (const char* day : {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"}) {
        lines.push_back(std::string(day) + " 28800 64800 " + std::to_string(Pick(30, 240)) + " " +
                        std::to_string(Pick(10, 60)));
      }
      lines.push_back("END");
    }
    return CrLf(lines);
  }

  std::string Log() {
    static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "Dec"};
    static const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* kNumbers[] = {"+99-555-0100", "+99-556-12", "+98-4711-2020", "+97-1", "+96-3", "+95-1"};
    static const char* kFiles[] = {"A.ZIP", "WITH,COMMA.TXT", "SAY \"HI\".TXT", "NODELIST.A92"};
    Lines log;
    for (int day = Pick(1, 8); day > 0; --day) {
      char date[64];
      std::snprintf(date, sizeof date, "----------  %s %02d %s %02d, FD 2.02", kWeekdays[Pick(0, 6)], Pick(1, 28),
                    kMonths[Pick(0, 4)], Pick(0, 99));
      log.push_back(date);
      for (int events = Pick(0, 8); events > 0; --events) {
        log.push_back("~ " + Clock() + "  Phone " + kNumbers[Pick(0, 5)]);
        if (Pick(0, 3) != 0) log.push_back("* " + Clock() + "  " + (Pick(0, 1) ? "Sent " : "Rcvd ") + kFiles[Pick(0, 3)]);
        char duration[16];
        std::snprintf(duration, sizeof duration, "%d:%02d", Pick(0, 40), Pick(0, 59));
        if (Pick(0, 4) != 0) log.push_back("$ " + Clock() + "  To 9, " + duration + ", done");
      }
    }
    return CrLf(log);
  }
};

/// The rows of a CSV text by RFC 4180: quoted fields may hold commas and doubled quotes.
std::vector<Lines> ParseCsv(const Lines& lines) {
  std::vector<Lines> rows;
  for (const std::string& line : lines) {
    Lines row(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        row.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = !quoted;
      } else if (c == ',' && !quoted) {
        row.emplace_back();
      } else {
        row.back() += c;
      }
    }
    rows.push_back(row);
  }
  return rows;
}

/// "1992-04-07" for the date text "Tue 07 Apr 92" of a call line.
std::string IsoOfDateText(const std::string& text) {
  static const std::string kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const int day = std::stoi(text.substr(4, 2));
  const int month = static_cast<int>(kMonths.find(text.substr(7, 3)) / 3) + 1;
  const int year = std::stoi(text.substr(11, 2));
  char iso[48];
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", year < 80 ? 2000 + year : 1900 + year, month, day);
  return iso;
}

std::string Trimmed(std::string_view text) { return std::string(TrimSpaces(text)); }

/// The call lines of a printed report: between the header's empty line and the separator.
Lines CallLines(const Lines& report) {
  Lines calls;
  for (std::size_t i = 6; i < report.size() && report[i] != " " + std::string(74, '-'); ++i) calls.push_back(report[i]);
  return calls;
}

TEST(CsvAndSummaries, AgreeWithTheCallTableAndTheZoneRuns) {
  for (unsigned seed = 0; seed < 120; ++seed) {
    Generator generator(seed);
    testing::MemoryFileSystem files;
    files.files["CALLTAB.CFG"] = generator.Config();
    files.files["FD.LOG"] = generator.Log();
    const std::string context = "seed " + std::to_string(seed) + "\n" + files.files["FD.LOG"];

    const testing::RunResult table = testing::RunCalltab("-R -S", files);
    ASSERT_EQ(table.status, 0) << context;
    const Lines calls = CallLines(table.lines);
    const testing::RunResult csv = testing::RunCalltab("-CSV -R -S -SUM", files);
    ASSERT_EQ(csv.status, 0) << context;
    // The console goes to stderr, the same as stdout without -CSV, with the summaries.
    ASSERT_GE(csv.errors.size(), table.lines.size());
    EXPECT_EQ(Lines(csv.errors.begin(), csv.errors.begin() + static_cast<std::ptrdiff_t>(calls.size() + 6)),
              Lines(table.lines.begin(), table.lines.begin() + static_cast<std::ptrdiff_t>(calls.size() + 6)));

    ASSERT_FALSE(csv.lines.empty());
    EXPECT_EQ(csv.lines[0], kCsvHeader);
    const std::vector<Lines> rows = ParseCsv(csv.lines);
    std::vector<const Lines*> callRows;
    for (const Lines& row : rows) {
      ASSERT_EQ(row.size(), 12u) << context;
      if (row[0] == "call") callRows.push_back(&row);
    }
    ASSERT_EQ(callRows.size(), calls.size()) << context;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      const Lines& row = *callRows[i];
      const std::string& line = calls[i];
      EXPECT_EQ(row[1], IsoOfDateText(line.substr(1, 13))) << line;
      EXPECT_EQ(row[2], line.substr(1, 3)) << line;
      EXPECT_EQ(row[3].substr(0, 5), line.substr(17, 5)) << line;
      EXPECT_EQ(row[4], Trimmed(line.substr(22, 9))) << line;
      EXPECT_EQ(row[6], Trimmed(line.substr(34, 18))) << line;
      EXPECT_EQ(row[7], Trimmed(line.substr(55, 13))) << line;
      EXPECT_EQ(row[9], Trimmed(line.substr(68))) << line;
      EXPECT_EQ(row[10], "1");
    }
    // Read back and written again, every row is what was printed.
    for (std::size_t i = 1; i < rows.size(); ++i) {
      const Lines& f = rows[i];
      std::string again;
      EXPECT_EQ(FormatCsvRow({f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11]}, again),
                csv.lines[i]);
    }

    // Each table of -SUM adds up to the totals line's count; each zone costs what a -Z run
    // of that zone totals.
    std::map<std::string, std::uint64_t> callsOfKind;
    std::uint64_t callCount = 0;
    for (const Lines& row : rows) {
      if (row[0] == "month" || row[0] == "zone" || row[0] == "number") callsOfKind[row[0]] += std::stoull(row[10]);
    }
    callCount = calls.size();
    for (const char* kind : {"month", "zone", "number"}) EXPECT_EQ(callsOfKind[kind], callCount) << kind << context;
    for (const Lines& row : rows) {
      if (row[0] != "zone") continue;
      const testing::RunResult zoneRun = testing::RunCalltab("-X1 -Z " + row[7], files);
      ASSERT_EQ(zoneRun.status, 0);
      const std::string totals = zoneRun.lines.back();
      EXPECT_EQ(Trimmed(totals.substr(totals.rfind(':') + 1)), row[9]) << row[7] << context;
    }
  }
}

TEST(CsvField, QuotesWhatWouldEndAFieldOrARow) {
  struct Case {
    std::string field, written;
  } cases[] = {{"", ""}, {"plain", "plain"}, {"a,b", "\"a,b\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""},
               {"two\nlines", "\"two\nlines\""}, {"cr\r", "\"cr\r\""}, {"'", "'"}};
  for (const Case& c : cases) {
    CsvRow fields{};
    fields.kind = c.field;
    std::string row;
    EXPECT_EQ(FormatCsvRow(fields, row), c.written + std::string(11, ','));
  }
}

// A cell whose text comes from the log or CALLTAB.CFG (a forged charge line can put any text
// in the duration) gets a "'" before a formula; the tool's own cells never hold one.
TEST(CsvField, GuardsEveryCellOfTextFromOutside) {
  const std::string_view formula = "=cmd|' /C calc'!A1:A2";
  struct Case {
    std::string_view CsvRow::*cell;
    bool outside;
  } cases[] = {{&CsvRow::kind, false},    {&CsvRow::date, false},  {&CsvRow::weekday, true},
               {&CsvRow::time, true},     {&CsvRow::duration, true}, {&CsvRow::seconds, false},
               {&CsvRow::number, true},   {&CsvRow::zone, true},   {&CsvRow::units, false},
               {&CsvRow::cost, false},    {&CsvRow::calls, false}, {&CsvRow::file, true}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    CsvRow fields{};
    fields.*cases[i].cell = formula;
    std::string row;
    const std::string cell = (cases[i].outside ? "'" : "") + std::string(formula);
    EXPECT_EQ(FormatCsvRow(fields, row), std::string(i, ',') + cell + std::string(11 - i, ',')) << "column " << i;
  }
}

// A row is its fields as the plain rule writes them: the field, its quotes doubled and a "'"
// before a formula in a column of text from outside, within double quotes when it holds a
// comma, a double quote, CR or LF. Random fields short and long, of bytes that quote, guard or
// neither, in every column, are written so.
TEST(CsvField, EveryFieldIsWrittenAsThePlainRuleWritesIt) {
  constexpr bool kOutside[12] = {false, false, true, true, true, false, true, true, false, false, false, true};
  const auto plain = [](std::string_view field, bool outside) {
    std::string body = outside && !field.empty() && std::string_view("=+-@\t\r").find(field[0]) != std::string_view::npos
                           ? "'"
                           : "";
    for (const char c : field) body += c == '"' ? std::string("\"\"") : std::string(1, c);
    return field.find_first_of(",\"\r\n") == std::string_view::npos ? body : "\"" + body + "\"";
  };
  testing::RandomPicks random(26);
  const std::string_view bytes = "ab1 ,\"\r\n=+-@\t'\xe2\x80\x9b";
  std::string buffer;
  for (int round = 0; round < 3000; ++round) {
    std::array<std::string, 12> fields;
    std::string expected;
    for (std::size_t column = 0; column < fields.size(); ++column) {
      const int length = random.Pick(0, 3) == 0 ? random.Pick(240, 600) : random.Pick(0, 12);
      // Mostly plain bytes, so that a long field often needs neither quotes nor a guard.
      const int special = random.Pick(0, 2) == 0 ? static_cast<int>(bytes.size()) - 1 : 2;
      for (int i = 0; i < length; ++i) fields[column] += bytes[static_cast<std::size_t>(random.Pick(0, special))];
      expected += (column > 0 ? "," : "") + plain(fields[column], kOutside[column]);
    }
    const CsvRow row{fields[0], fields[1], fields[2], fields[3], fields[4],  fields[5],
                     fields[6], fields[7], fields[8], fields[9], fields[10], fields[11]};
    ASSERT_EQ(FormatCsvRow(row, buffer), expected) << "round " << round;
  }
}

}  // namespace
}  // namespace calltab
