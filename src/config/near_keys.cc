#include "config/near_keys.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "base/chars.h"
#include "config/config_grammar.h"

namespace calltab {

namespace {

bool AllLetters(std::string_view word) {
  for (char c : word) {
    if (UpperChar(c) < 'A' || UpperChar(c) > 'Z') return false;
  }
  return !word.empty();
}

/// The fewest steps (a letter added, left out or changed, two neighbours swapped) from `a` to
/// `b`, where both are at most kLongest letters: the standard library has no edit distance.
constexpr std::size_t kLongest = 16;

std::size_t Steps(std::string_view a, std::string_view b) {
  std::array<std::array<std::size_t, kLongest + 1>, kLongest + 1> d{};
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t changed = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

bool OneLetterAway(std::string_view word, std::string_view key, bool addedOrSwappedOnly) {
  if (!AllLetters(word) || word == key) return false;
  const bool longKey = key.size() > 3 && !addedOrSwappedOnly;
  auto withoutOne = [](std::string_view longer, std::string_view shorter) {
    std::size_t i = 0;
    while (i < shorter.size() && longer[i] == shorter[i]) ++i;
    return longer.substr(i + 1) == shorter.substr(i);
  };
  if (word.size() == key.size() + 1) return withoutOne(word, key);
  if (word.size() + 1 == key.size()) return longKey && withoutOne(key, word);
  if (word.size() != key.size()) return false;
  std::size_t first = 0;
  while (word[first] == key[first]) ++first;
  if (first + 1 < word.size() && word[first] == key[first + 1] && word[first + 1] == key[first] &&
      word.substr(first + 2) == key.substr(first + 2)) {
    return true;  // two neighbours swapped
  }
  return longKey && word.substr(first + 1) == key.substr(first + 1);
}

bool TwoLettersAway(std::string_view word, std::string_view key) {
  if (key.size() < 5 || word.size() < 4 || !AllLetters(word) || word == key) return false;
  // Two steps change the length by two at most; the bound also keeps Steps within its table.
  if (word.size() > key.size() + 2 || key.size() > word.size() + 2 || key.size() > kLongest - 2) return false;
  return Steps(word, key) <= 2;
}

std::optional<std::string> KeyResembled(std::string_view word) {
  for (const KeyRule& key : ConfigKeys()) {
    if (OneLetterAway(word, key.name, IsTariffKey(key))) return "one letter away from " + std::string(key.name);
  }
  const KeyRule* begun = nullptr;
  for (const KeyRule& key : ConfigKeys()) {
    if (word.size() > key.name.size() && word.starts_with(key.name) &&
        (begun == nullptr || key.name.size() > begun->name.size())) {
      begun = &key;
    }
  }
  if (begun != nullptr) return "begins with " + std::string(begun->name);
  for (const KeyRule& key : ConfigKeys()) {
    // A tariff key's one step (a letter left out or changed) is first found here.
    if (!TwoLettersAway(word, key.name)) continue;
    return (OneLetterAway(word, key.name, false) ? "one letter away from " : "two letters away from ") +
           std::string(key.name);
  }
  return std::nullopt;
}

}  // namespace calltab
