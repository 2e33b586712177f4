/*
 * Checks the console report from its smallest texts up to whole printouts. The first tests call
 * the formatting functions directly, with one set of amounts compared against a second,
 * independent calculation. The fixture tests then adjust the shared settings and send the same
 * small set of findings through PrintOutputs, comparing every line the console recorded.
 */
#include "print/report.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "print/printers.h"
#include "support/real_text.h"
#include "support/test_host.h"

namespace calltab {
namespace {

using Lines = std::vector<std::string>;

/// The amount text as the old program made it, through a single-precision value and its
/// printed form; it held for hundredths that fit 16 bits.
std::string SinglePrecisionAmountText(std::int16_t h) {
  float v = static_cast<float>(h) / 100.0f;
  std::string t = testing::RealText(v);
  // A whole amount may come without a point, and the padding below counts from the point.
  if (t.find('.') == std::string::npos) t += ".";
  auto p = static_cast<std::int64_t>(t.find('.')) + 1;
  // Pads to two decimals: in "1.5" the point gives p = 2 and the size is 3, so 2 - 3 + 2 = 1 zero
  // is added. More than two decimals would make the count negative, and the cast would turn it
  // into a huge size.
  t += std::string(static_cast<std::size_t>(p - static_cast<std::int64_t>(t.size()) + 2), '0');
  t = std::string(TrimSpaces(t));
  // Only an unsigned amount below one has three characters here: ".50" becomes "0.50", while
  // "-.50" has four and keeps its bare point.
  if (t.size() == 3) t = "0" + t;
  return t;
}

TEST(AmountText, SameAsTheSinglePrecisionTextForEverySixteenBitAmount) {
  // The counter is an int because a 16-bit one could not pass 32767 to end the loop.
  for (int h = -32768; h <= 32767; ++h) {
    ASSERT_EQ(AmountText(h), SinglePrecisionAmountText(static_cast<std::int16_t>(h))) << h;
  }
}

TEST(AmountText, ContinuesBeyondSixteenBits) {
  struct Case {
    std::int64_t h;
    std::string text;
  } cases[] = {{0, "0.00"},        {5, "0.05"},          {50, "0.50"},        {-5, "-.05"},
               {-50, "-.50"},      {-100, "-1.00"},      {32767, "327.67"},   {32768, "327.68"},
               {123456, "1234.56"}, {-123456, "-1234.56"}, {9000000000000, "90000000000.00"}};
  for (const Case& c : cases) EXPECT_EQ(AmountText(c.h), c.text) << c.h;
}

TEST(TotalsLine, KeepsItsColumns) {
  EXPECT_EQ(TotalsLine(0, 0), " Calls :  0" + std::string(9 + 35 + 8, ' ') + "Total : 0.00");
  EXPECT_EQ(TotalsLine(12, 4550), " Calls :  12" + std::string(8 + 35 + 7, ' ') + "Total : 45.50");
  EXPECT_EQ(TotalsLine(1234567890, 12345678901).size(), 75u);
  // Fifteen characters overflow the twelve-wide amount column, so the padding vanishes and the
  // line grows past 75 instead of losing digits.
  EXPECT_EQ(TotalsLine(1, 12345678901234), " Calls :  1" + std::string(9 + 35, ' ') +
                                               "Total : 123456789012.34");
}

TEST(ClockText, HoursWithoutBoundAndASignBelowZero) {
  struct Case {
    std::int64_t seconds;
    std::string text;
  };
  // The last case has no positive counterpart in 64 bits, so negating it before splitting it into
  // hours would overflow.
  const Case cases[] = {{0, "0:00:00"},         {59, "0:00:59"},
                        {3600, "1:00:00"},      {4736, "1:18:56"},
                        {360000, "100:00:00"},  {-1, "-0:00:01"},
                        {-3599, "-0:59:59"},    {-3661, "-1:01:01"},
                        {INT64_MIN, "-2562047788015215:30:08"}};
  for (const Case& c : cases) EXPECT_EQ(ClockText(c.seconds), c.text) << c.seconds;
}

TEST(TotalHundredths, CutsTheTotalToHundredthsAfterAddingAThousandth) {
  struct Case {
    double total;
    std::string amount;
  } cases[] = {{12.345, "12.34"}, {12.349, "12.35"}, {0.999, "1.00"}, {0.009, "0.01"},
               {0.0049, "0.00"},  {327.67, "327.67"}, {327.68, "327.68"}, {5000.5, "5000.50"}};
  // For example, 12.345 becomes 12.346 and is cut to 12.34, while 12.349 reaches 12.35.
  for (const Case& c : cases) {
    const std::string totals = TotalsLine(3, TotalHundredths(c.total));
    EXPECT_EQ(totals.substr(totals.size() - c.amount.size()), c.amount) << c.total;
    EXPECT_EQ(totals.size(), 75u);
  }
}

class PrintReportTest : public ::testing::Test {
 protected:
  PrintReportTest() {
    date_.text = "Tue 07 Apr 92";
    StoreField("REGION", zone_.ZoneName);
    CallRecord call;
    // Records point at the fixture's date and zone, which must outlive them.
    call.date = &date_;
    call.zone = &zone_;
    call.cost = 0.45;
    call.duration = "2:37";
    call.clockLength = 9;
    std::copy_n(" 14:02:33", 9, call.clock.begin());
    call.numberLength = 3;
    call.number.fill(' ');
    std::copy_n("123", 3, call.number.begin());
    findings_.Calls.push_back(call);
    call.zone = nullptr;  // an unpriced call is the CSV table's alone
    findings_.Calls.push_back(call);
    // The totals line takes this count and the separate total cost, not sums over the records: two
    // records and a cost of 0.45 still print as one call and 0.00.
    findings_.CallCount = 1;
    findings_.Received.push_back({&date_, "r1"});
  }
  Lines Print() {
    testing::RecordingConsole console;
    testing::RecordingConsole table;
    PrintOutputs(settings_, findings_, console, table);
    EXPECT_TRUE(table.lines.empty());
    return console.lines;
  }
  Settings settings_;
  LogDate date_;
  PrefixEntry zone_;
  ScanFindings findings_;
};

TEST_F(PrintReportTest, FullTable) {
  EXPECT_EQ(Print(), (Lines{std::string(kReportHeader), "", " Tue 07 Apr 92   14:02     2:37   123" + std::string(18, ' ') + "REGION          0.45",
                            " " + std::string(74, '-'), TotalsLine(1, 0)}));
}

TEST_F(PrintReportTest, TotalsOnlyAndListsWithTheirBlocks) {
  settings_.CostMode = kTotalsOnly;
  settings_.ShowReceived = true;
  settings_.ShowSent = true;
  // The sent list is empty, yet its heading block is still printed.
  EXPECT_EQ(Print(), (Lines{TotalsLine(1, 0), "", "", " Received files:", "", " Tue 07 Apr 92  r1", "", "", "",
                            " Sent files:", "", ""}));
}

TEST_F(PrintReportTest, NoCostsBeginsWithTheListBlock) {
  settings_.CostMode = kNoCosts;
  settings_.ShowReceived = true;
  EXPECT_EQ(Print(), (Lines{"", "", " Received files:", "", " Tue 07 Apr 92  r1", ""}));
  settings_.ShowReceived = false;
  EXPECT_EQ(Print(), Lines{});
}

}  // namespace
}  // namespace calltab
