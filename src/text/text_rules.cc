#include "text/text_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace calltab {

void LineWords::NoteRareBytes() {
  tab_ = text_.find('\t') != std::string_view::npos;
  lowerCase_ = std::any_of(text_.begin(), text_.end(), [](char c) { return UpperChar(c) != c; });
}

void LineWords::UpperCaseCopy() {
  // Upper-casing moves no space: the copy has the same words at the same places.
  upperCased_.assign(text_);
  UpperCaseInPlace(upperCased_);
  Split(upperCased_);
}

std::int64_t SplitWords(std::string_view line, TokenList& tokens) {
  LineWords words;
  words.Split(line);
  tokens.Clear();
  for (std::int64_t k = 1; k <= words.count(); ++k) tokens.Add(words[k]);
  return tokens.count();
}

std::string WordsBetween(const LineWords& words, std::int64_t from, std::int64_t to) {
  std::string text;
  for (std::int64_t k = from; k <= std::min(to, words.count()); ++k) {
    if (!text.empty()) text += ' ';
    text += words[k];
  }
  return text;
}

bool WrittenWithDigits(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), IsDigit);
}


void UpperCaseInPlace(std::string& text) {
  for (char& c : text) {
    c = UpperChar(c);
  }
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  UpperCaseInPlace(result);
  return result;
}

namespace {

/// The blanks that a number may hold anywhere: the old runtime read "1 2" as 12.
constexpr bool IsNumberBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

/// Reads the characters of a number while skipping the blanks that the old runtime let stand
/// anywhere inside one ("1 2" is 12). A zero byte, like any other byte that no number holds,
/// ends the number where it stands, so the text needs no search for one.
class NumberCursor {
 public:
  NumberCursor(std::string_view text, std::size_t begin, std::size_t end)
      : text_(text), at_(begin), end_(end) {}
  int Peek() {
    while (at_ < end_ && IsNumberBlank(text_[at_])) ++at_;
    return at_ < end_ ? static_cast<unsigned char>(text_[at_]) : -1;
  }
  void Take() { ++at_; }

 private:
  std::string_view text_;
  std::size_t at_;
  std::size_t end_;
};

/// A character code, or -1 past the end.
bool IsDigitCode(int c) { return c >= '0' && c <= '9'; }

}  // namespace

double NumericValue(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size() && IsNumberBlank(text[begin])) ++begin;
  std::size_t end = text.size() - begin > 255 ? begin + 255 : text.size();
  NumberCursor cursor(text, begin, end);

  bool negative = false;
  if (cursor.Peek() == '+' || cursor.Peek() == '-') {
    negative = cursor.Peek() == '-';
    cursor.Take();
  }
  // Up to 18 significant digits, then the power of ten that places them.
  char digits[40];
  int significant = 0;
  std::int64_t exponent = 0;
  bool anyDigit = false;
  bool point = false;
  for (int c = cursor.Peek();; c = cursor.Peek()) {
    if (IsDigitCode(c)) {
      anyDigit = true;
      if (significant == 0 && c == '0') {
        if (point) --exponent;
      } else if (significant < 18) {
        digits[significant++] = static_cast<char>(c);
        if (point) --exponent;
      } else if (!point) {
        ++exponent;
      }
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    cursor.Take();
  }
  if (!anyDigit) return 0.0;
  int letter = cursor.Peek();
  if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') {
    cursor.Take();
    bool negativePower = false;
    if (cursor.Peek() == '+' || cursor.Peek() == '-') {
      negativePower = cursor.Peek() == '-';
      cursor.Take();
    }
    std::int64_t power = 0;
    for (int c = cursor.Peek(); IsDigitCode(c); c = cursor.Peek()) {
      if (power < 100000) power = power * 10 + (c - '0');
      cursor.Take();
    }
    exponent += negativePower ? -power : power;
  }
  if (significant == 0) return 0.0;

  // Up to 15 digits times an exact power of ten is one correctly rounded operation.
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (significant <= 15 && exponent >= -22 && exponent <= 22) {
    std::int64_t mantissa = 0;
    for (int i = 0; i < significant; ++i) mantissa = mantissa * 10 + (digits[i] - '0');
    double value = static_cast<double>(mantissa);
    value = exponent < 0 ? value / kPowers[-exponent] : value * kPowers[exponent];
    return negative ? -value : value;
  }

  int length = significant;
  digits[length++] = 'e';
  auto written = std::to_chars(digits + length, digits + sizeof digits, exponent);
  double value = 0.0;
  auto parsed = std::from_chars(digits, written.ptr, value);
  if (parsed.ec == std::errc::result_out_of_range) {
    if (significant + exponent > 0) Raise(kOverflow);
    return 0.0;  // too small for a double: nearest is zero
  }
  return negative ? -value : value;
}

std::string IntegerText(std::int64_t n) {
  std::uint64_t magnitude =
      n < 0 ? ~static_cast<std::uint64_t>(n) + 1 : static_cast<std::uint64_t>(n);
  char buffer[24];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude).ptr;
  std::string result(1, n < 0 ? '-' : ' ');
  result.append(buffer, end);
  return result;
}

std::string NumberLine(std::int64_t n) { return IntegerText(n) + " "; }



}  // namespace calltab
