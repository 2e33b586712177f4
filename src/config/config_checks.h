#pragma once
// The mistakes of CALLTAB.CFG, found while it is read. The file is read as it always was (a
// line that is no key is a comment, a missing END merges two zones, a value that is no number
// reads as its leading digits); these checks only say so, each at its line and with what the
// tool does with it. Every check costs a constant per line or a step per character, so a file
// of any size is checked as fast as it is read.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/warnings.h"
#include "config/config_grammar.h"
#include "config/key_readers.h"
#include "config/near_keys.h"
#include "text/text_rules.h"

namespace calltab {

/// Whether the word is a plain decimal number: a sign, digits with at most one point, and an
/// E or D exponent; "0,06", "9:00" and "4S" are not.
bool IsPlainNumber(std::string_view word);

/// hh:mm of a second of the day (with :ss when it is no whole minute; past 24:00 and before
/// 00:00 as they stand): how a window bound is shown.
std::string WindowClockText(std::int64_t secs);

/// The shortest text that reads back as the value: how a unit cost is shown.
std::string ShortestText(double value);

/// The checks of the lines of CALLTAB.CFG, made as the reader goes through them.
class ConfigChecks {
 public:
  explicit ConfigChecks(Warnings& warnings) : warnings_(warnings) {}

  /// A line whose first word is no key: a comment, unless it looks like a key that went wrong.
  void NoKey(std::int64_t number, const LineWords& words);
  /// A key outside its place, which the reader ignores.
  void OutOfPlace(const ConfigLine& line, const ConfigReading& reading);

  // The checks of the keys' rows (config/config_grammar.cc), each made after the row's reader
  // has applied the line: they look at what it read rather than read the words again.
  void Zone(const ConfigLine& line, const ConfigReading& reading);
  void UnitCost(const ConfigLine& line, const ConfigReading& reading);
  void LogFile(const ConfigLine& line, const ConfigReading& reading);
  void Delay(const ConfigLine& line, const ConfigReading& reading);
  void Exclude(const ConfigLine& line, const ConfigReading& reading);
  void End(const ConfigLine& line, const ConfigReading& reading);
  void Prefix(const ConfigLine& line, const ConfigReading& reading);
  /// A weekday line, or the HOL line of the same form.
  void Weekday(const ConfigLine& line, const ConfigReading& reading);
  /// The tariff keys, whose readers refuse a mistake: nothing is left to warn of.
  void Refused(const ConfigLine&, const ConfigReading&) {}
  void Since(const ConfigLine& line, const ConfigReading& reading);

  /// At the end of the file.
  void Finish(const ConfigReading& reading);

 private:
  void Warn(std::int64_t number, std::string_view text);
  void WordsNotRead(const ConfigLine& line);
  /// The warning of WordsNotRead, for a line with more words than its key reads.
  void WordsAfterValues(const ConfigLine& line);
  /// The checks of a key that reads one word as a text, which it returns.
  std::string_view TextValue(const ConfigLine& line);
  /// The checks of a key that reads one word as a number: false when it has none.
  bool NumberGiven(const ConfigLine& line);
  void Number(std::int64_t number, std::string_view word, std::string_view readAs);
  void Tab(std::int64_t number, std::string_view word, std::string_view readAs);
  /// An earlier prefix still decides the zone of some number until a later one begins it:
  /// then no entry on its path is later than its own. The walk goes down only to nodes with
  /// such a prefix below them, and each is taken over once, so the trie costs a step per
  /// character of a NUM line. For a node with children: the caller tells the others apart.
  void PrefixesBegun(const ConfigReading& reading, std::uint32_t node, std::int32_t latestOnPath);
  /// The prefix of the latest NUM line, given before as entry `same`, which still decides:
  /// warned of when the zones differ.
  void SamePrefixGiven(const ConfigReading& reading, std::string_view prefix, std::int32_t same);
  /// A NUM word longer than the prefix field, which keeps its first bytes.
  void PrefixCut(std::int64_t number, std::string_view value);

  Warnings& warnings_;
  bool unitCostGiven_ = false;
  /// The line of each zone name's first block.
  std::unordered_map<std::string, std::int64_t> zoneLines_;
};

}  // namespace calltab
