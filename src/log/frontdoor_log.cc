#include "log/frontdoor_log.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

/// The value of a digit; above 9 for any other byte.
inline unsigned DigitValue(char c) { return static_cast<unsigned char>(c) - unsigned{'0'}; }

/// The value of the two digits at `at`, or -1 where either byte is no digit.
inline int TwoDigits(const char* at) {
  const unsigned tens = DigitValue(at[0]);
  const unsigned ones = DigitValue(at[1]);
  return tens <= 9 && ones <= 9 ? static_cast<int>(tens * 10 + ones) : -1;
}

// The usual fields, "hh:mm:ss" and "m:ss" to "hh:mm:ss", are read as their digits: NumericValue
// reads each such field as it stands, and a sum of such small whole numbers is as exact in
// integers as in extended precision. Nor can it overflow, DELAY added: it is below 400,000.
// Inline in ReadCall, which reads them for every call; -1 for a field of another shape.

/// The seconds of the usual clock of the dial line, before DELAY.
inline std::int32_t UsualStart(std::string_view dialLine) {
  constexpr std::size_t kAt = column::kStartClock - 1;
  if (dialLine.size() < kAt + 8) return -1;
  const char* const clock = dialLine.data() + kAt;
  const int hours = TwoDigits(clock);
  const int minutes = TwoDigits(clock + 3);
  const int seconds = TwoDigits(clock + 6);
  if ((hours | minutes | seconds) < 0) return -1;
  return hours * 3600 + minutes * 60 + seconds;
}

/// The seconds, before DELAY, of the usual duration that begins at `at`: one or two digits,
/// then ":" and two digits once or twice; `at` is left after it. The caller sees whether the
/// field ends there.
inline std::int32_t UsualDurationFrom(const char*& at, const char* end) {
  if (at == end || DigitValue(*at) > 9) return -1;
  int value = static_cast<int>(DigitValue(*at++));
  if (at < end && DigitValue(*at) <= 9) value = value * 10 + static_cast<int>(DigitValue(*at++));
  int groups = 0;
  for (; groups < 2 && end - at >= 3 && at[0] == ':'; ++groups) {
    const int two = TwoDigits(at + 1);
    if (two < 0) break;
    value = value * 60 + two;
    at += 3;
  }
  return groups > 0 ? value : -1;
}

inline std::int32_t StartSecondsOf(std::string_view dialLine, std::int16_t delaySecs) {
  const std::int32_t usual = UsualStart(dialLine);
  return usual >= 0 ? usual - delaySecs : frontdoor_detail::StartSecondsAsRead(dialLine, delaySecs);
}

/// The duration field of a charge line, between its first and second ",", trimmed, and its
/// seconds with DELAY added; a line with fewer than two "," raises 5. A usual field is read
/// on the way to the second ",", which then takes no search; any other is cut at the second
/// "," and read by the general reading.
inline void ReadDuration(std::string_view chargeLine, std::int16_t delaySecs, LoggedCall& call) {
  const char* const end = chargeLine.data() + chargeLine.size();
  const void* const first = std::memchr(chargeLine.data(), ',', chargeLine.size());
  if (first == nullptr) Raise(kIllegalArgument);
  const char* from = static_cast<const char*>(first) + 1;
  while (from < end && *from == ' ') ++from;
  const char* at = from;
  if (const std::int32_t usual = UsualDurationFrom(at, end); usual >= 0) {
    const char* const fieldEnd = at;
    while (at < end && *at == ' ') ++at;
    if (at < end && *at == ',') {
      call.duration = std::string_view(from, static_cast<std::size_t>(fieldEnd - from));
      call.seconds = usual + delaySecs;
      return;
    }
  }
  const void* const second = std::memchr(from, ',', static_cast<std::size_t>(end - from));
  if (second == nullptr) Raise(kIllegalArgument);
  const char* to = static_cast<const char*>(second);
  while (to > from && to[-1] == ' ') --to;
  call.duration = std::string_view(from, static_cast<std::size_t>(to - from));
  // A field of a usual shape was read above: this one is of another.
  call.seconds = frontdoor_detail::DurationSecondsAsRead(call.duration, delaySecs);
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
  return StartSecondsOf(dialLine, delaySecs);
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
  const char* at = d.data();
  const char* const end = at + d.size();
  const std::int32_t usual = UsualDurationFrom(at, end);
  return usual >= 0 && at == end ? usual + delaySecs : DurationSecondsAsRead(d, delaySecs);
}

}  // namespace frontdoor_detail

void ReadCall(CurrentDateLine& dateLine, CurrentDialLine& dialLine, std::string_view chargeLine,
              std::int16_t delaySecs, LoggedCall& call) {
  // In this order, which decides the error of a call that lacks more than one field.
  const std::string_view dial = dialLine.text();
  call.startSecs = StartSecondsOf(dial, delaySecs);
  ReadDuration(chargeLine, delaySecs, call);
  call.date = &dateLine.Record();
  // The clock the table shows is columns 2 to 10; the number follows the first "Phone" of the
  // line and the byte after it, trimmed, without its leading "+"; a line that ends before that
  // byte has no number.
  const char* const text = dial.data();
  constexpr auto kClockAt = static_cast<std::size_t>(column::kTableTime - 1);
  constexpr std::size_t kClockWidth = 9;
  const std::size_t from = std::min(kClockAt, dial.size());
  call.clock = std::string_view(text + from, std::min(kClockWidth, dial.size() - from));
  const auto numberAt = static_cast<std::size_t>(dialLine.phone()) + 5;
  if (numberAt > dial.size()) Raise(kIllegalArgument);
  std::string_view number = TrimSpaces(std::string_view(text + numberAt, dial.size() - numberAt));
  while (!number.empty() && number.front() == '+') number.remove_prefix(1);
  call.number = number;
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
