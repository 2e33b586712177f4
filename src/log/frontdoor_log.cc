#include "log/frontdoor_log.h"

#include <algorithm>
#include <cstdint>

#include "text/calendar.h"

namespace calltab {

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

/// The value of the two digits at `at`, or -1 where either byte is no digit.
int TwoDigits(std::string_view text, std::size_t at) {
  const char tens = text[at];
  const char ones = text[at + 1];
  if (!IsDigit(tens) || !IsDigit(ones)) return -1;
  return (tens - '0') * 10 + (ones - '0');
}

/// The value of the one or two digits that make up `text`, or -1 for any other text.
int OneOrTwoDigits(std::string_view text) {
  if (text.size() == 2) return TwoDigits(text, 0);
  return text.size() == 1 && IsDigit(text[0]) ? text[0] - '0' : -1;
}

/// The duration field of a charge line: between its first and second ",", trimmed. A line
/// without a "," is taken from its start; one without a second raises 5.
std::string_view DurationField(std::string_view chargeLine) {
  const std::size_t first = chargeLine.find(',');
  const std::string_view after = first == std::string_view::npos ? chargeLine : chargeLine.substr(first + 1);
  const std::size_t second = after.find(',');
  if (second == std::string_view::npos) Raise(kIllegalArgument);
  return TrimSpaces(after.substr(0, second));
}

}  // namespace

namespace frontdoor_detail {

std::int32_t StartSecondsAsRead(std::string_view dialLine, std::int16_t delaySecs) {
  std::string_view clock = MidText(dialLine, column::kStartClock, 8);
  double hours = NumericValue(LeftText(clock, 2));
  double minutes = NumericValue(MidText(clock, 4, 2));
  double seconds = NumericValue(RightText(clock, 2));
  // (seconds - DelaySecs) is formed first, in extended precision.
  return ClockSum(hours, minutes, static_cast<long double>(seconds) - delaySecs);
}

std::int32_t StartSeconds(std::string_view dialLine, std::int16_t delaySecs) {
  // "hh:mm:ss": NumericValue reads each field of two digits as it stands, and a sum of such
  // small whole numbers is as exact in integers as in extended precision.
  constexpr std::size_t kAt = column::kStartClock - 1;
  if (dialLine.size() >= kAt + 8) {
    const int hours = TwoDigits(dialLine, kAt);
    const int minutes = TwoDigits(dialLine, kAt + 3);
    const int seconds = TwoDigits(dialLine, kAt + 6);
    if ((hours | minutes | seconds) >= 0) return hours * 3600 + minutes * 60 + seconds - delaySecs;
  }
  return StartSecondsAsRead(dialLine, delaySecs);
}

std::int32_t DurationSecondsAsRead(std::string_view d, std::int16_t delaySecs) {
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

std::int32_t DurationSeconds(std::string_view d, std::int16_t delaySecs) {
  // "m:ss", "mm:ss", "h:mm:ss" and "hh:mm:ss", fields of one or two digits: read and summed
  // as the general reading reads and sums them.
  const std::size_t length = d.size();
  if (length >= 4 && d[length - 3] == ':') {
    const int seconds = TwoDigits(d, length - 2);
    const std::string_view before = d.substr(0, length - 3);
    if (const int minutes = OneOrTwoDigits(before); (minutes | seconds) >= 0) {
      return AddChecked(minutes * 60 + seconds, delaySecs);
    }
    if (before.size() >= 4 && before[before.size() - 3] == ':') {
      const int minutes = TwoDigits(before, before.size() - 2);
      const int hours = OneOrTwoDigits(before.substr(0, before.size() - 3));
      if ((hours | minutes | seconds) >= 0) return AddChecked(hours * 3600 + minutes * 60 + seconds, delaySecs);
    }
  }
  return DurationSecondsAsRead(d, delaySecs);
}

}  // namespace frontdoor_detail

namespace {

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
  call.startSecs = frontdoor_detail::StartSeconds(dial, delaySecs);
  call.duration = DurationField(chargeLine);
  call.seconds = frontdoor_detail::DurationSeconds(call.duration, delaySecs);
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
