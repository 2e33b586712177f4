#include "log/unmatched_prefixes.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "config/configuration.h"
#include "log/frontdoor_log.h"

namespace calltab {

namespace {

/// Whether a byte is one of kNumberCharacters: one look per character, since a tariff may have
/// a hundred thousand prefixes.
constexpr std::array<bool, 256> kInNumbers = [] {
  std::array<bool, 256> in{};
  for (char c : kNumberCharacters) in[static_cast<unsigned char>(c)] = true;
  return in;
}();

/// The place of the first character of a stored prefix that no number holds; npos for none.
/// The field's padding is its first space, since a prefix is a word.
std::size_t FirstForeign(std::string_view field) {
  // A space is no character of a number either: one look a byte finds the first of both.
  std::size_t at = 0;
  while (at < field.size() && kInNumbers[static_cast<unsigned char>(field[at])]) ++at;
  return at < field.size() && field[at] != ' ' ? at : std::string_view::npos;
}

/// A character of a prefix as a warning shows it: a control character (a tab) by its code.
std::string CharacterText(char c) {
  const auto code = static_cast<unsigned char>(c);
  if (code < 0x20 || code == 0x7F) {
    constexpr std::string_view kHex = "0123456789ABCDEF";
    return std::string("the byte 0x") + kHex[code >> 4] + kHex[code & 15];
  }
  return std::string("\"") + c + "\"";
}

}  // namespace

void WarnOfUnmatchedPrefixes(const ConfigSettings& config, Warnings& warnings) {
  // A tariff change keeps the prefixes of the period before unless it gives zones of its own:
  // a NUM line is warned of once, however many periods hold it.
  std::set<std::int64_t> warned;
  for (std::size_t period = 0; period < config.PeriodCount(); ++period) {
    for (const PrefixEntry& entry : config.Period(period).Prefixes) {
      const std::size_t at = FirstForeign(FetchField(entry.Prefix));
      if (at == std::string_view::npos || !warned.insert(entry.Line).second) continue;
      const std::string_view prefix = TrimSpaces(FetchField(entry.Prefix));
      warnings.Add(std::string(kConfigFileName) + " line " + std::to_string(entry.Line) + ": the prefix " +
                   std::string(prefix) + " holds " + CharacterText(prefix[at]) +
                   ", which no number of a dial line holds after its \"+\" (digits and \"-\" only): it matches no call");
    }
  }
}

}  // namespace calltab
