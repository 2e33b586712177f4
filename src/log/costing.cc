#include "log/costing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "log/csv.h"
#include "log/line_classes.h"
#include "log/report.h"
#include "text/calendar.h"
#include "text/text_rules.h"

namespace calltab {

namespace {

std::int32_t AddChecked(std::int32_t a, std::int32_t b) {
  std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum < INT32_MIN || sum > INT32_MAX) Raise(kOverflow);
  return static_cast<std::int32_t>(sum);
}

/// a * 3600 + b * 60 + c, each a double read from the log, formed in extended precision and
/// rounded to int32. Whole numbers of the log's size are summed exactly in integers instead,
/// which gives the same result without the floating-point unit.
std::int32_t ClockSum(double a, double b, double c) {
  constexpr double kLimit = 0x1p40;
  auto whole = [](double x) {
    return std::fabs(x) < kLimit && x == static_cast<double>(static_cast<std::int64_t>(x));
  };
  if (whole(a) && whole(b) && whole(c)) {
    std::int64_t sum = static_cast<std::int64_t>(a) * 3600 + static_cast<std::int64_t>(b) * 60 +
                       static_cast<std::int64_t>(c);
    if (sum < INT32_MIN || sum > INT32_MAX) Raise(kOverflow);
    return static_cast<std::int32_t>(sum);
  }
  return RoundToInteger<std::int32_t>(static_cast<long double>(a) * 3600.0 +
                                      static_cast<long double>(b) * 60.0 + c);
}

/// Seconds after midnight at which the dial line says the call began, moved DelaySecs earlier.
std::int32_t StartSeconds(std::string_view dialLine, std::int16_t delaySecs) {
  std::string_view clock = MidText(dialLine, column::kStartClock, 8);
  double hours = NumericValue(LeftText(clock, 2));
  double minutes = NumericValue(MidText(clock, 4, 2));
  double seconds = NumericValue(RightText(clock, 2));
  // (seconds - DelaySecs) is formed first, in extended precision.
  long double late = static_cast<long double>(seconds) - delaySecs;
  if (late == static_cast<double>(late)) return ClockSum(hours, minutes, static_cast<double>(late));
  return RoundToInteger<std::int32_t>(static_cast<long double>(hours) * 3600.0 +
                                      static_cast<long double>(minutes) * 60.0 + late);
}

/// The duration field of a charge line: between its first and second ",", trimmed.
std::string_view DurationField(std::string_view chargeLine) {
  std::string_view afterComma =
      MidText(chargeLine, FindText(chargeLine, ",") + 1, static_cast<std::int64_t>(chargeLine.size()));
  return TrimSpaces(LeftText(afterComma, FindText(afterComma, ",") - 1));
}

/// "m:ss", "mm:ss" or "h:mm:ss" as seconds, lengthened by DelaySecs.
std::int32_t DurationSeconds(std::string_view d, std::int16_t delaySecs) {
  const auto length = static_cast<std::int64_t>(d.size());
  double seconds = NumericValue(RightText(d, 2));
  double before = NumericValue(LeftText(d, FindText(d, ":") - 1));
  std::int32_t total;
  if (length > 5) {
    total = ClockSum(before, NumericValue(MidText(d, length - 4, 2)), seconds);
  } else {
    total = ClockSum(0.0, before, seconds);
  }
  return AddChecked(total, delaySecs);
}

/// The number after "Phone" in the dial line, without leading "+".
std::string_view PhoneNumber(std::string_view dialLine) {
  const auto length = static_cast<std::int64_t>(dialLine.size());
  std::string_view number = TrimSpaces(RightText(dialLine, length - FindText(dialLine, "Phone") - 5));
  while (!number.empty() && number.front() == '+') number.remove_prefix(1);
  return number;
}

/// The zone record of the name; when several zones have the name, the later one serves.
const ZoneTariff* FindZoneTariff(const std::vector<ZoneTariff>& zones, const FixedField<13>& zoneName) {
  const ZoneTariff* found = nullptr;
  for (const ZoneTariff& zone : zones) {
    if (SameText(FetchField(zone.ZoneName), FetchField(zoneName))) found = &zone;
  }
  return found;
}

}  // namespace

std::int32_t DateLineDayNumber(std::string_view dateLine) {
  if (dateLine.empty()) return 0;  // before the first date line
  const std::int32_t day = RoundToInteger<std::int16_t>(NumericValue(MidText(dateLine, column::kDayOfMonth, 4)));
  const std::int32_t month = MonthNumber(TrimSpaces(MidText(dateLine, column::kMonth, 4)));
  const std::int32_t year = RoundToInteger<std::int16_t>(NumericValue(MidText(dateLine, column::kYear, 3)));
  return DayNumber(DateLineYear(year), month, day);
}

std::optional<std::string_view> FindDateText(std::string_view dateLine) {
  const std::int64_t length = FindText(dateLine, ",") - column::kDateText;
  if (length < 0) return std::nullopt;
  return MidText(dateLine, column::kDateText, length);
}

std::string_view DateText(std::string_view dateLine) {
  std::optional<std::string_view> text = FindDateText(dateLine);
  if (!text) Raise(kIllegalArgument);
  return *text;
}

double AddRepeatedly(double sum, double addend, std::int64_t count) {
  // Short runs, the usual ones, are quicker added one by one.
  for (; count > 0 && count <= 64; --count) sum = sum + addend;
  while (count > 0) {
    // While the sum stays within one binade [top/2, top), every addition moves it by the same
    // multiple of that binade's ulp (unless the addend falls exactly halfway between two of
    // them), so those additions can be made at once with the same result.
    if (addend > 0 && sum > 0) {
      int exponent;
      std::frexp(sum, &exponent);
      const double top = std::ldexp(1.0, exponent);
      const double ulp = std::ldexp(1.0, exponent - 53);
      const double units = addend / ulp;
      const double step = std::nearbyint(units);
      if (units < 0x1p52 && units - std::floor(units) != 0.5 && step > 0) {
        // Additions whose exact sum stays below top, less one for safety at the boundary.
        long double room = (static_cast<long double>(top) - sum - addend) / (step * ulp);
        std::int64_t jump = room > 2 ? static_cast<std::int64_t>(room) - 1 : 0;
        if (jump > count) jump = count;
        if (jump > 0) {
          sum = sum + static_cast<double>(jump) * step * ulp;
          count -= jump;
          continue;
        }
      }
    }
    sum = sum + addend;
    --count;
  }
  return sum;
}

namespace {

/// How many units, from the one that begins at `clock`, begin on the same side of the window
/// (so with the same length) before the call ends.
std::int64_t UnitsOfOneLength(std::int64_t clock, std::int64_t end, std::int64_t length,
                              const DayTariff& tariff, bool inside) {
  std::int64_t units = end >= clock ? (end - clock) / length + 1 : 1;
  if (inside) {
    // Units stay inside until one would begin at or after WindowEnd.
    units = std::min(units, (tariff.WindowEnd - clock + length - 1) / length);
  } else if (clock <= tariff.WindowStart) {
    std::int64_t entering = (tariff.WindowStart - clock) / length + 1;
    if (clock + entering * length < tariff.WindowEnd) units = std::min(units, entering);
  }
  return units;
}

}  // namespace

std::optional<double> CountUnits(std::int32_t startSecs, std::int32_t durationSecs,
                                 const DayTariff& tariff, double unitCost, std::int64_t* unitsCounted) {
  // A unit is charged when it begins; the clock runs on past midnight on the scale of the day
  // the call began. Units are taken in runs of one length, the side of the window on which a
  // unit begins choosing its length.
  const std::int64_t end = static_cast<std::int64_t>(startSecs) + durationSecs;
  std::int64_t clock = startSecs;
  double cost = 0.0;
  std::int64_t total = 0;
  for (;;) {
    const bool inside = tariff.WindowStart < clock && clock < tariff.WindowEnd;
    const std::int64_t length = inside ? tariff.UnitInside : tariff.UnitOutside;
    if (length <= 0) return std::nullopt;
    const std::int64_t units = UnitsOfOneLength(clock, end, length, tariff, inside);
    cost = AddRepeatedly(cost, unitCost, units);
    total += units;
    clock += units * length;
    if (clock > end) {
      if (unitsCounted != nullptr) *unitsCounted = total;
      return cost;
    }
  }
}

bool ZoneSelected(std::string_view zoneName, std::string_view zoneFilter) {
  return SameIgnoringCase(TrimSpaces(zoneName), TrimSpaces(zoneFilter));
}

void CurrentDateLine::Assign(std::string_view line) {
  text_.assign(line);
  haveDayNumber_ = false;
  haveDateText_ = false;
  haveWeekday_ = false;
  haveIsoDate_ = false;
}

int CurrentDateLine::Weekday() {
  if (!haveWeekday_) {
    weekday_ = WeekdayIndex(MidText(text_, column::kWeekday, 3));
    haveWeekday_ = true;
  }
  return weekday_;
}

std::int32_t CurrentDateLine::DayNumber() {
  if (!haveDayNumber_) {
    dayNumber_ = DateLineDayNumber(text_);
    haveDayNumber_ = true;
  }
  return dayNumber_;
}

std::optional<std::string_view> CurrentDateLine::FindDateText() {
  if (!haveDateText_) {
    dateText_ = calltab::FindDateText(text_);
    haveDateText_ = true;
  }
  return dateText_;
}

std::string_view CurrentDateLine::IsoDate() {
  if (!haveIsoDate_) {
    isoDate_ = calltab::IsoDate(DayNumber());
    haveIsoDate_ = true;
  }
  return isoDate_;
}

std::string_view CurrentDateLine::DateText() {
  std::optional<std::string_view> text = FindDateText();
  if (!text) Raise(kIllegalArgument);
  return *text;
}

void CurrentDialLine::Assign(std::string_view line) {
  text_.assign(line);
  havePrefix_ = false;
}

const PrefixEntry* CurrentDialLine::Prefix() {
  if (!havePrefix_) {
    prefix_ = prefixes_.Find(text_);
    havePrefix_ = true;
  }
  return prefix_;
}

namespace {

/// Up to `width` characters of a text, as a view and the blanks that complete it.
struct Padded {
  std::string_view text;
  std::size_t blanks;
};

constexpr std::string_view kBlanks = "                                        ";

Padded Fit(std::string_view text, std::size_t width) {
  return {text, text.size() < width ? width - text.size() : 0};
}

}  // namespace

namespace {

/// The fields of a call's row that its log lines give.
CsvRow CallFields(CurrentDateLine& dateLine, std::string_view dialLine, std::string_view duration,
                  std::string_view seconds, std::string_view number) {
  CsvRow fields{};
  fields.date = dateLine.IsoDate();
  fields.weekday = MidText(dateLine.text(), column::kWeekday, 3);
  fields.time = MidText(dialLine, column::kStartClock, 8);
  fields.duration = duration;
  fields.seconds = seconds;
  fields.number = number;
  return fields;
}

/// The call's row of the CSV table.
void AddCsvCallRow(CurrentDateLine& dateLine, std::string_view dialLine, std::string_view duration,
                   const PricedCall& call, std::string_view cost, ScanFindings& findings) {
  char seconds[24];
  char units[24];
  CsvRow fields = CallFields(dateLine, dialLine, duration,
                             std::string_view(seconds, std::to_chars(seconds, std::end(seconds), call.seconds).ptr),
                             call.Number());
  fields.kind = "call";
  fields.zone = call.Zone();
  fields.units = std::string_view(units, std::to_chars(units, std::end(units), call.units).ptr);
  fields.cost = cost;
  fields.calls = "1";
  AppendCsvRow(fields, findings.CsvCalls);
}

/// The row of a call that matched no zone: the sheet shows it as the bill does, unpriced.
void AddCsvUnpricedRow(CurrentDateLine& dateLine, std::string_view dialLine, std::string_view duration,
                       std::int32_t durationSecs, std::string_view number, ScanFindings& findings) {
  char seconds[24];
  CsvRow fields = CallFields(dateLine, dialLine, duration,
                             std::string_view(seconds, std::to_chars(seconds, std::end(seconds), durationSecs).ptr),
                             number);
  fields.kind = "unpriced";
  AppendCsvRow(fields, findings.CsvCalls);
}

/// Where CALLTAB.CFG gives, or lacks, the tariff that a call could not use.
std::string TariffPlace(const ZoneTariff& zone, int day) {
  const std::string config = "CALLTAB.CFG line ";
  if (day < 0) return "the date line names no weekday";
  const std::string key = UpperCase(kWeekdayNames[static_cast<std::size_t>(day)]);
  const auto index = static_cast<std::size_t>(day);
  if (zone.DayLines[index] == 0) {
    return "its zone block (" + config + std::to_string(zone.ZoneLine) + ") has no " + key + " line";
  }
  return "its tariff is " + config + std::to_string(zone.DayLines[index]);
}

}  // namespace

std::optional<PricedCall> CostCall(const Settings& settings, CurrentDateLine& dateLine,
                                   CurrentDialLine& dialLine, std::string_view chargeLine,
                                   ScanFindings& findings) {
  const std::int32_t day = dateLine.DayNumber();
  if (day < settings.FromDay || day > settings.ToDay) return std::nullopt;

  const std::string_view dial = dialLine.text();
  const std::int32_t startSecs = StartSeconds(dial, settings.DelaySecs);
  const std::string_view duration = DurationField(chargeLine);
  const std::int32_t durationSecs = DurationSeconds(duration, settings.DelaySecs);
  const std::string_view dateText = dateLine.DateText();
  const std::string_view timeText = MidText(dial, column::kTableTime, 6);
  // The duration piece: six blanks and the duration, of which the last nine characters.
  const Padded durationPiece =
      duration.size() >= 9 ? Padded{duration.substr(duration.size() - 9), 0}
                           : Padded{duration, std::min<std::size_t>(6, 9 - duration.size())};
  // The phone piece: a blank and the number, cut or padded to 19 characters.
  const Padded phonePiece = Fit(PhoneNumber(dial).substr(0, 18), 18);

  const PrefixEntry* candidate = dialLine.Prefix();
  if (candidate == nullptr) [[unlikely]] {
    if (++findings.UnmatchedCalls == 1) findings.FirstUnmatched = std::string(dateText) + ", " + std::string(phonePiece.text);
    // With -Z the table is that of one zone, which a call of no zone is not of.
    if (settings.Csv && settings.ZoneFilter.empty()) {
      AddCsvUnpricedRow(dateLine, dial, duration, durationSecs, phonePiece.text, findings);
    }
  }
  if (candidate != nullptr && !settings.ZoneFilter.empty() &&
      !ZoneSelected(FetchField(candidate->ZoneName), settings.ZoneFilter)) {
    candidate = nullptr;
  }
  if (candidate == nullptr) return std::nullopt;  // not a call of the analysed zones
  const std::string_view zoneName = FetchField(candidate->ZoneName);
  const ZoneTariff* zone = FindZoneTariff(settings.Zones, candidate->ZoneName);
  if (zone == nullptr) {
    throw ProgramError(kZoneDatabaseError, "the zone " + std::string(TrimSpaces(zoneName)) +
                                               " has no tariff: its ZONE block has no END (its prefix " +
                                               std::string(TrimSpaces(FetchField(candidate->Prefix))) +
                                               " is CALLTAB.CFG line " + std::to_string(candidate->Line) + ")");
  }

  // The weekday comes from the date line's text, never from the date.
  const std::string_view weekday = MidText(dateLine.text(), column::kWeekday, 3);
  DayTariff tariff{};
  if (int day = dateLine.Weekday(); day >= 0) tariff = zone->Days[static_cast<std::size_t>(day)];
  std::int64_t units = 0;
  std::optional<double> callCost = CountUnits(startSecs, durationSecs, tariff, settings.UnitCost, &units);
  if (!callCost) {
    throw ProgramError(kZoneDatabaseError, "no usable tariff for " + std::string(weekday) + " in zone " +
                                               std::string(TrimSpaces(zoneName)) + ": " +
                                               TariffPlace(*zone, dateLine.Weekday()));
  }
  // 100 and 0.1 are double constants; the tenth of a hundredth lifts costs such as three
  // units of 0.15, whose sum falls just short of 0.45.
  const std::int64_t cents = RoundToInteger<std::int64_t>(
      FloorValue(static_cast<long double>(*callCost) * 100.0 + static_cast<long double>(0.1)));

  char amount[32];
  const std::size_t amountLength = AmountText(cents, amount);
  const Padded costPiece = Fit(std::string_view(amount, amountLength), 7);
  ++findings.CallCount;
  // Filled where it is returned: a copy of it cost a sixth of this function.
  std::optional<PricedCall> priced(std::in_place);
  PricedCall& call = *priced;
  call.cost = *callCost;
  call.units = units;
  call.seconds = durationSecs;
  call.day = day;
  call.zone = candidate->ZoneName;
  call.numberLength = static_cast<std::uint8_t>(phonePiece.text.size());
  std::copy(phonePiece.text.begin(), phonePiece.text.end(), call.number.begin());
  if (settings.Csv) AddCsvCallRow(dateLine, dial, duration, call, std::string_view(amount, amountLength), findings);
  if (settings.CostMode == kFullTable) {
    findings.CallLines.Append({" ", dateText, "  ", timeText, kBlanks.substr(0, durationPiece.blanks),
                              durationPiece.text, "  ", " ", phonePiece.text,
                              kBlanks.substr(0, phonePiece.blanks), "   ", zoneName,
                              kBlanks.substr(0, costPiece.blanks), costPiece.text});
  }
  return priced;
}

}  // namespace calltab
