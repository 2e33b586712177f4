#include "print/page_facts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace calltab {
namespace {

/// Findings of `count` priced calls on one date, with costs that repeat (ties), and an
/// unpriced call after every tenth, which the table never shows.
struct Calls {
  LogDate date;
  PrefixEntry zone;
  ScanFindings findings{RecordsKept{.calls = true, .unpriced = true}};
  std::vector<double> costs;  // of the priced calls, in the order of the log

  explicit Calls(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      CallRecord call;
      call.date = &date;
      call.zone = &zone;
      call.cost = static_cast<double>((i * 7919) % 97) / 10.0;
      // " 00:05:00" to " 23:05:00", hour by hour.
      const std::string clock = " " + std::string(i % 24 < 10 ? "0" : "") + std::to_string(i % 24) + ":05:00";
      std::copy(clock.begin(), clock.end(), call.clock.begin());
      call.clockLength = static_cast<std::uint8_t>(clock.size());
      costs.push_back(call.cost);
      findings.Calls.push_back(call);
      if (i % 10 == 0) {
        CallRecord unpriced = call;
        unpriced.zone = nullptr;
        unpriced.cost = 1000.0;
        findings.Calls.push_back(unpriced);
      }
    }
  }
};

/// The places in the log of the table's calls, among the priced ones.
std::vector<std::size_t> Places(const Calls& calls, const std::vector<const CallRecord*>& shown) {
  std::vector<const CallRecord*> priced;
  calls.findings.Calls.ForEach([&](const CallRecord& call) {
    if (call.Priced()) priced.push_back(&call);
  });
  std::vector<std::size_t> places;
  for (const CallRecord* call : shown) {
    places.push_back(static_cast<std::size_t>(std::find(priced.begin(), priced.end(), call) - priced.begin()));
  }
  return places;
}

// Up to the bound every priced call in the order of the log; past it the dearest, dearest
// first, of equal cost the earlier first: the same however the calls are cut into parts and
// on however many threads.
TEST(PageFacts, TheTableIsEveryCallOrTheDearestInAnyParts) {
  const Calls calls(1500);  // 6 blocks of records and more
  for (const std::size_t most : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{1499},
                                 std::size_t{1500}, std::size_t{4000}}) {
    // The model: the places sorted by cost, dearest first, ties by place.
    std::vector<std::size_t> expected(calls.costs.size());
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = i;
    if (most < calls.costs.size()) {
      std::stable_sort(expected.begin(), expected.end(),
                       [&](std::size_t a, std::size_t b) { return calls.costs[a] > calls.costs[b]; });
      expected.resize(most);
    }
    for (const PartOptions parts : {PartOptions{1, 16}, PartOptions{3, 1}, PartOptions{4, 2}}) {
      PageFacts facts = GatherPageFacts(calls.findings, parts, most);
      EXPECT_EQ(facts.table.count(), calls.costs.size());
      EXPECT_EQ(Places(calls, facts.table.Take()), expected)
          << "most " << most << ", threads " << parts.threads << ", blocks per part " << parts.blocksPerPart;
    }
  }
}

// The parts are of as many blocks on any number of threads: the map's sums are the same to the
// bit, and the first and last day span every list.
TEST(PageFacts, TheFiguresAreTheSameOnAnyNumberOfThreads) {
  Calls calls(1200);
  calls.date.day = 33700;
  calls.date.weekdayNumber = 2;
  LogDate early;
  early.day = 33000;
  LogDate late;
  late.day = 34000;
  calls.findings.Received.push_back({&early, "A.ZIP"});
  calls.findings.Sent.push_back({&late, "B.ZIP"});
  const PageFacts one = GatherPageFacts(calls.findings, PartOptions{1, 1});
  const PageFacts four = GatherPageFacts(calls.findings, PartOptions{4, 1});
  EXPECT_EQ(one.hours.cost, four.hours.cost);
  EXPECT_EQ(one.days.first, 33000);
  EXPECT_EQ(one.days.last, 34000);
  EXPECT_EQ(four.days.first, 33000);
  EXPECT_EQ(four.days.last, 34000);
  // Each call in the cell of its date line's weekday and its hour.
  EXPECT_EQ(one.hours.withoutHour, 0u);
  double tuesdayAtFive = 0;
  for (std::size_t i = 5; i < calls.costs.size(); i += 24) tuesdayAtFive += calls.costs[i];
  EXPECT_NEAR(one.hours.cost[2][5], tuesdayAtFive, 1e-9);
  EXPECT_EQ(one.hours.cost[3][5], 0.0);
}

}  // namespace
}  // namespace calltab
