#include "log/frontdoor_log.h"

#include <algorithm>
#include <cstdint>

#include "text/calendar.h"

namespace calltab {

std::optional<std::string_view> FileLineName(std::string_view line) {
  const std::int64_t nameLength = static_cast<std::int64_t>(line.size()) - (column::kFileName - 1);
  if (nameLength < 0) return std::nullopt;
  return RightText(line, nameLength);
}

bool NeedsDialLine(const Settings& settings, std::string_view line) {
  if (IsChargeLine(line)) return true;
  return !settings.ZoneFilter.empty() && (IsFileLine(line, "Sent") || IsFileLine(line, "Rcvd"));
}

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

void CurrentDateLine::Assign(std::string_view line) {
  text_.assign(line);
  haveDayNumber_ = false;
  haveDateText_ = false;
  haveRecord_ = false;
}

void CurrentDateLine::ReadDayNumber() {
  dayNumber_ = DateLineDayNumber(text_);
  haveDayNumber_ = true;
}

void CurrentDateLine::ReadDateText() {
  dateText_ = calltab::FindDateText(text_);
  haveDateText_ = true;
}

void CurrentDateLine::MakeRecord() {
  const std::optional<std::string_view> text = FindDateText();
  if (!text) Raise(kIllegalArgument);
  record_.text = *text;
  const std::string_view weekday = MidText(text_, column::kWeekday, 3);
  std::copy(weekday.begin(), weekday.end(), record_.weekday.begin());
  record_.weekdayLength = static_cast<std::uint8_t>(weekday.size());
  record_.weekdayNumber = static_cast<std::int8_t>(WeekdayIndex(weekday));
  record_.day = DayNumber();
  const std::string iso = calltab::IsoDate(record_.day);
  record_.isoLength = static_cast<std::uint8_t>(std::min(iso.size(), record_.iso.size()));
  std::copy_n(iso.begin(), record_.isoLength, record_.iso.begin());
  haveRecord_ = true;
}

namespace {

std::int32_t AddChecked(std::int32_t a, std::int32_t b) {
  std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum < INT32_MIN || sum > INT32_MAX) Raise(kOverflow);
  return static_cast<std::int32_t>(sum);
}

/// a * 3600 + b * 60 + c, formed in extended precision and rounded to int32.
std::int32_t ClockSum(long double a, long double b, long double c) {
  return RoundToInteger<std::int32_t>(a * 3600.0 + b * 60.0 + c);
}

/// The value of a clock field of one or two digits, the mailer's own; -1 for any other field,
/// which NumericValue reads.
int DigitsValue(std::string_view field) {
  if (field.empty() || field.size() > 2) return -1;
  const auto first = static_cast<unsigned>(field.front() - '0'), last = static_cast<unsigned>(field.back() - '0');
  if (first > 9 || last > 9) return -1;
  return static_cast<int>(field.size() == 1 ? last : first * 10 + last);
}

/// Seconds after midnight at which the dial line says the call began, moved DelaySecs earlier.
std::int32_t StartSeconds(std::string_view dialLine, std::int16_t delaySecs) {
  std::string_view clock = MidText(dialLine, column::kStartClock, 8);
  const std::string_view hours = LeftText(clock, 2), minutes = MidText(clock, 4, 2), seconds = RightText(clock, 2);
  // Whole numbers of two digits at most and the delay sum exactly in extended precision, as
  // they do in integers.
  if (const int h = DigitsValue(hours), m = DigitsValue(minutes), s = DigitsValue(seconds); h >= 0 && m >= 0 && s >= 0) {
    return h * 3600 + m * 60 + s - delaySecs;
  }
  // (seconds - DelaySecs) is formed first, in extended precision.
  return ClockSum(NumericValue(hours), NumericValue(minutes), static_cast<long double>(NumericValue(seconds)) - delaySecs);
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
  const std::string_view seconds = RightText(d, 2);
  const std::string_view before = LeftText(d, FindText(d, ":") - 1);
  const std::string_view minutes = length > 5 ? MidText(d, length - 4, 2) : std::string_view();
  std::int32_t total;
  // Whole numbers of two digits at most sum exactly, as in StartSeconds.
  const int s = DigitsValue(seconds), b = DigitsValue(before), m = length > 5 ? DigitsValue(minutes) : 0;
  if (s >= 0 && b >= 0 && m >= 0) {
    total = length > 5 ? b * 3600 + m * 60 + s : b * 60 + s;
  } else if (length > 5) {
    total = ClockSum(NumericValue(before), NumericValue(minutes), NumericValue(seconds));
  } else {
    total = ClockSum(0.0, NumericValue(before), NumericValue(seconds));
  }
  return AddChecked(total, delaySecs);
}

/// The number after the first "Phone" of the dial line, at column `phone`, without leading "+".
std::string_view PhoneNumber(std::string_view dialLine, std::int64_t phone) {
  const auto length = static_cast<std::int64_t>(dialLine.size());
  std::string_view number = TrimSpaces(RightText(dialLine, length - phone - 5));
  while (!number.empty() && number.front() == '+') number.remove_prefix(1);
  return number;
}

}  // namespace

void ReadCall(CurrentDateLine& dateLine, CurrentDialLine& dialLine, std::string_view chargeLine,
              std::int16_t delaySecs, LoggedCall& call) {
  // In this order, which decides the error of a call that lacks more than one field.
  const std::string_view dial = dialLine.text();
  call.startSecs = StartSeconds(dial, delaySecs);
  call.duration = DurationField(chargeLine);
  call.seconds = DurationSeconds(call.duration, delaySecs);
  call.date = &dateLine.Record();
  call.clock = MidText(dial, column::kTableTime, 9);
  call.number = PhoneNumber(dial, dialLine.phone());
  call.prefix = dialLine.Zone();
}

bool StretchStart::Take(std::string_view line, std::size_t index) {
  if (IsDateLine(line)) candidate_ = index;
  if (!candidate_) return false;
  // A dial line is judged by itself; any other line that needs one spoils the candidate.
  if (IsDialLine(line)) return true;
  if (NeedsDialLine(settings_, line)) candidate_.reset();
  return false;
}

}  // namespace calltab
