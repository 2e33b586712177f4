#include "log/unmatched_prefixes.h"

#include <string>
#include <string_view>

#include "config/configuration.h"
#include "log/frontdoor_log.h"

namespace calltab {

namespace {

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
  for (const PrefixEntry& entry : config.Prefixes) {
    const std::string_view prefix = TrimSpaces(FetchField(entry.Prefix));
    const std::size_t at = prefix.find_first_not_of(kNumberCharacters);
    if (at == std::string_view::npos) continue;
    warnings.Add(std::string(kConfigFileName) + " line " + std::to_string(entry.Line) + ": the prefix " +
                 std::string(prefix) + " holds " + CharacterText(prefix[at]) +
                 ", which no number of a dial line holds after its \"+\" (digits and \"-\" only): it matches no call");
  }
}

}  // namespace calltab
