#pragma once
// The grammar of CALLTAB.CFG: one row for each key, with where it may stand, how many words
// it reads after it, how the reader applies it and how the checks look at it. The reader
// (configuration.cc) and the checks (config_checks.cc) both go by this table: a line is a key
// when its first word is a row's name, and a key counts only in its own place.

#include <cstdint>
#include <span>
#include <string_view>

#include "text/text_rules.h"

namespace calltab {

class ConfigChecks;
struct ConfigReading;
struct KeyRule;

/// Where a key counts: outside every zone block, inside one (from ZONE up to END), or in both.
enum class KeyPlace { kOutside, kInBlock, kAnywhere };

/// One line of CALLTAB.CFG as the reader and the checks see it.
struct ConfigLine {
  std::int64_t number;
  const LineWords& words;  // upper case; words[1] is the key
  std::string_view written;  // the line as the file writes it
  const KeyRule& key;
};

/// A key of CALLTAB.CFG.
struct KeyRule {
  std::string_view name;
  KeyPlace place;
  /// The words read after the key; the checks warn of more, and name them as `valuesText`.
  std::int64_t values;
  std::string_view valuesText;
  /// Applies a line of the key in its place to what is read (config/key_readers.h). It may
  /// raise 6 for a value too large for its field.
  void (*read)(ConfigReading& reading, const ConfigLine& line);
  /// Warns of the line's mistakes, after `read` has applied it.
  void (ConfigChecks::*check)(const ConfigLine& line, const ConfigReading& reading);
};

/// Every key, in the order in which a word that is no key is compared with them.
std::span<const KeyRule> ConfigKeys();

/// Whether a key is one of the tariff keys (HOL, HOLIDAY, SINCE, BAND, COST, SETUP, MINIMUM),
/// which the original did not know.
bool IsTariffKey(const KeyRule& key);

/// The key a first word names (upper case); null for a word that is no key.
const KeyRule* FindKey(std::string_view word);

}  // namespace calltab
