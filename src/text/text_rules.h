#pragma once
// The text and number rules that every part of CALLTAB relies on: splitting a line into words,
// trimming, upper-casing, searching and cutting texts, reading a word as a number, writing
// numbers as text, rounding reals to integers and keeping texts in fixed-width record fields.
// Texts are bytes, one byte per character, with no character-set conversion; positions are
// counted from 1. Operations that the old runtime refused raise ProgramError 5 or 6.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/chars.h"
#include "base/errors.h"

namespace calltab {

/// The words of the last line split by SplitWords, numbered from 1. A word number past the
/// last word reads as the empty text, so callers may look at word 5 of a two-word line.
class TokenList {
 public:
  const std::string& operator[](std::int64_t j) const {
    static const std::string kEmpty;
    return j >= 1 && j <= count() ? words_[static_cast<std::size_t>(j - 1)] : kEmpty;
  }
  std::int64_t count() const { return static_cast<std::int64_t>(words_.size()); }
  void Clear() { words_.clear(); }
  void Add(std::string_view word) { words_.emplace_back(word); }

 private:
  std::vector<std::string> words_;
};

namespace text_detail {
/// The bytes that a line seldom holds and that ask for a second look at it: a tab, which
/// separates no words, and a letter to upper-case. A table, so that a byte costs one look.
inline constexpr std::array<bool, 256> kSecondLook = [] {
  std::array<bool, 256> look{};
  for (int code = 0; code < 256; ++code) {
    const char c = static_cast<char>(code);
    look[static_cast<std::size_t>(code)] = c == '\t' || UpperChar(c) != c;
  }
  return look;
}();
}  // namespace text_detail

/// The words of a line, split at spaces (only code 32; a run of spaces is one separator), as
/// views of the line's bytes, numbered from 1; a word number past the last reads as the empty
/// text. The split notes on its way whether the line holds a tab or a lower-case letter, so
/// that a line with neither is looked at once.
class LineWords {
 public:
  LineWords() = default;
  LineWords(const LineWords&) = delete;
  LineWords& operator=(const LineWords&) = delete;

  /// Splits `line`, which the words are views of. Returns the number of words. Inline, since
  /// the configuration splits each of its lines: the call cost an eighth of the split.
  std::int64_t Split(std::string_view line) {
    words_.clear();
    text_ = line;
    tab_ = lowerCase_ = false;
    // One pass: where each word ends, and whether any byte asks for a second look.
    bool secondLook = false;
    const char* at = line.data();
    const char* const end = at + line.size();
    for (;;) {
      while (at < end && *at == ' ') ++at;
      if (at == end) break;
      const char* const word = at;
      for (; at < end && *at != ' '; ++at) {
        secondLook |= text_detail::kSecondLook[static_cast<unsigned char>(*at)];
      }
      words_.emplace_back(word, static_cast<std::size_t>(at - word));
    }
    if (secondLook) NoteRareBytes();
    return count();
  }
  /// Splits `line` upper-cased: the words are views of the line itself when it holds no
  /// lower-case letter, else of an upper-cased copy of it that they keep.
  std::int64_t SplitUpperCased(std::string_view line) {
    Split(line);
    if (lowerCase_) UpperCaseCopy();
    return count();
  }

  std::string_view operator[](std::int64_t j) const {
    const auto index = static_cast<std::size_t>(j - 1);  // past every word for j below 1
    return index < words_.size() ? words_[index] : std::string_view();
  }
  std::int64_t count() const { return static_cast<std::int64_t>(words_.size()); }
  /// The text that the words are views of.
  std::string_view text() const { return text_; }
  /// Whether that text holds a tab, which is no separator.
  bool HasTab() const { return tab_; }

 private:
  /// Splits an upper-cased copy of the text instead.
  void UpperCaseCopy();
  /// Whether the text holds a tab, and a letter to upper-case.
  void NoteRareBytes();

  std::vector<std::string_view> words_;
  std::string_view text_;
  bool tab_ = false;
  bool lowerCase_ = false;
  std::string upperCased_;
};

/// Splits a line at spaces as LineWords does into `tokens`, which it empties first. Returns
/// the number of words.
std::int64_t SplitWords(std::string_view line, TokenList& tokens);

/// Words `from` to `to` of the list (as far as it goes), joined by single spaces: a phrase of
/// a line quoted in a message.
std::string WordsBetween(const LineWords& words, std::int64_t from, std::int64_t to);

/// Whether the word is written with digits only, and has one.
bool WrittenWithDigits(std::string_view word);

/// The text without spaces (code 32 only) at either end.
inline std::string_view TrimSpaces(std::string_view text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin < end && *begin == ' ') ++begin;
  while (end > begin && end[-1] == ' ') --end;
  return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

std::string UpperCase(std::string_view text);
void UpperCaseInPlace(std::string& text);

/// 1-based position of the first occurrence of `pattern`, 0 when absent; an empty text gives
/// 0 and an empty pattern in a non-empty text gives 1.
inline std::int64_t FindText(std::string_view text, std::string_view pattern) {
  if (text.empty()) return 0;
  if (pattern.empty()) return 1;
  if (pattern.size() > text.size()) return 0;
  const char* begin = text.data();
  const char* last = begin + (text.size() - pattern.size());
  for (const char* at = begin;; ++at) {
    at = static_cast<const char*>(std::memchr(at, pattern[0], static_cast<std::size_t>(last - at) + 1));
    if (at == nullptr) return 0;
    std::size_t k = 1;
    while (k < pattern.size() && at[k] == pattern[k]) ++k;
    if (k == pattern.size()) return at - begin + 1;
    if (at == last) return 0;
  }
}

// Substrings. Each returns a view into `text`; a negative count or a start below 1 raises 5.
namespace text_detail {
inline std::size_t Clip(std::int64_t count, std::size_t size) {
  if (count < 0) Raise(kIllegalArgument);
  return static_cast<std::uint64_t>(count) < size ? static_cast<std::size_t>(count) : size;
}
}  // namespace text_detail

inline std::string_view LeftText(std::string_view text, std::int64_t count) {
  return text.substr(0, text_detail::Clip(count, text.size()));
}
inline std::string_view RightText(std::string_view text, std::int64_t count) {
  return text.substr(text.size() - text_detail::Clip(count, text.size()));
}
inline std::string_view MidText(std::string_view text, std::int64_t start, std::int64_t count) {
  const std::size_t length = text_detail::Clip(count, text.size());
  if (start < 1) Raise(kIllegalArgument);
  const std::size_t from = text_detail::Clip(start - 1, text.size());
  return text.substr(from, std::min(length, text.size() - from));
}

/// The value of the leading decimal number of a word (blanks inside skipped, 18 significant
/// digits, E or D exponent), as the nearest double; 0 when there is none. A magnitude past the
/// double range raises 6.
double NumericValue(std::string_view text);

/// "-" or a space, then the digits: 5 gives " 5", -12 gives "-12".
std::string IntegerText(std::int64_t n);
/// What PrintNumber writes before the line end: the IntegerText and one space.
std::string NumberLine(std::int64_t n);


namespace text_detail {
/// The nearest whole number, halves to even; raises 6 outside the range of long long (NaN too).
/// The floating-point unit rounds so unless told otherwise, and nothing here tells it otherwise;
/// a truncating conversion would switch its mode twice.
inline long long NearestWhole(long double x) {
  // 2^63 - 1/2 rounds to the even 2^63, which long long does not hold. NaN fails both tests.
  if (!(x >= -0x1p63L && x < 0x1p63L - 0.5L)) Raise(kOverflow);
  return std::llrint(x);
}
/// `whole` as an `Int`; raises 6 when it does not fit.
template <typename Int>
Int Fitting(long long whole) {
  if (whole < std::numeric_limits<Int>::min() || whole > std::numeric_limits<Int>::max()) Raise(kOverflow);
  return static_cast<Int>(whole);
}
}  // namespace text_detail

/// Nearest whole number, halves to even; raises 6 when it does not fit `Int`. Inline, so that
/// the extended value stays in its register instead of going through memory to a call.
template <typename Int>
Int RoundToInteger(long double x) {
  return text_detail::Fitting<Int>(text_detail::NearestWhole(x));
}

/// The leading number of a word (NumericValue) as the nearest `Int`, halves to even; raises 6
/// when it does not fit.
template <typename Int>
Int IntegerValue(std::string_view word) {
  return RoundToInteger<Int>(NumericValue(word));
}

/// The largest whole number not above `x`, as RoundToInteger of its floor gives it; raises 6
/// when it does not fit `Int`. The nearest whole number is taken, and one less when it lies
/// above `x`: a floor in the floating-point unit would switch its rounding mode twice.
template <typename Int>
Int FloorToInteger(long double x) {
  // Only 2^63 - 1/2 lies below 2^63 and rounds out of range; its floor is the largest long long.
  if (x == 0x1p63L - 0.5L) return text_detail::Fitting<Int>(std::numeric_limits<long long>::max());
  long long whole = text_detail::NearestWhole(x);
  if (static_cast<long double>(whole) > x) --whole;
  return text_detail::Fitting<Int>(whole);
}

/// A fixed-width text field of a record: zero bytes until something is stored.
template <std::size_t W>
struct FixedField {
  std::array<char, W> bytes{};
};

/// Stores the first W bytes of `text`, padded with spaces.
template <std::size_t W>
void StoreField(std::string_view text, FixedField<W>& field) {
  field.bytes.fill(' ');
  // An empty text may have no bytes to point at, which memcpy must not be given.
  if (!text.empty()) std::memcpy(field.bytes.data(), text.data(), text.size() < W ? text.size() : W);
}

/// All W bytes of the field, padding and never-written zero bytes included.
template <std::size_t W>
std::string_view FetchField(const FixedField<W>& field) {
  return std::string_view(field.bytes.data(), W);
}

}  // namespace calltab
