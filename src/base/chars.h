#pragma once
// The character rules that every layer shares. Texts are bytes, one byte per character, with
// no character-set conversion: only a to z have another case.

#include <cstddef>
#include <string_view>

namespace calltab {

/// a to z become A to Z; every other byte stays.
constexpr char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// Whether two texts are equal when a to z and A to Z are taken as the same.
constexpr bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  }
  return true;
}

}  // namespace calltab
