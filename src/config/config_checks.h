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
#include "config/prefix_trie.h"
#include "config/settings.h"
#include "text/text_rules.h"

namespace calltab {

/// Whether the word is a plain decimal number: a sign, digits with at most one point, and an
/// E or D exponent; "0,06", "9:00" and "4S" are not.
bool IsPlainNumber(std::string_view word);

/// Whether `word`, all letters, is one letter away from `key`: one letter added, or two
/// neighbours swapped; for keys longer than three letters also one letter left out or
/// changed (short words such as THE or AND are too often the first word of a comment).
bool OneLetterAway(std::string_view word, std::string_view key);

/// hh:mm of a second of the day (with :ss when it is no whole minute; past 24:00 and before
/// 00:00 as they stand): how a window bound is shown.
std::string WindowClockText(std::int64_t secs);

/// The shortest text that reads back as the value: how a unit cost is shown.
std::string ShortestText(double value);

class ConfigChecks {
 public:
  /// The NUM keys' prefixes are added to `prefixes` as they are checked.
  ConfigChecks(Warnings& warnings, PrefixTrie& prefixes) : warnings_(warnings), prefixes_(prefixes) {}

  /// The zone block a line stands in.
  struct Block {
    std::string_view name;
    std::int64_t line;  // of its ZONE key
  };

  /// Checks a line that the reader has applied; `block` is the open block it was read in, or
  /// null. Its words are upper case, as the reader reads them.
  void CheckLine(std::int64_t number, const TokenList& words, const Block* block);
  /// A ZONE key that opened a block, with the name as written (before it is cut to its field).
  void ZoneOpened(std::int64_t number, std::string_view name);
  /// The entry of a NUM key, just added as the table's last.
  void PrefixAdded(const std::vector<PrefixEntry>& table);
  /// A TIC key outside a block.
  void UnitCostGiven() { unitCostGiven_ = true; }
  /// At the end of the file: `open` is the block still open, or null.
  void Finish(const Block* open, bool haveZones);

 private:
  void Warn(std::int64_t number, std::string_view text);
  void KeyOutOfPlace(std::int64_t number, const std::string& key, const TokenList& words, const Block* block);
  void WordsNotRead(std::int64_t number, const TokenList& words, std::int64_t read);
  void Value(std::int64_t number, const TokenList& words);
  void Weekday(std::int64_t number, const TokenList& words);
  void Number(std::int64_t number, std::string_view word, std::string_view readAs);
  void Tab(std::int64_t number, std::string_view word, std::string_view readAs);

  Warnings& warnings_;
  bool unitCostGiven_ = false;
  /// The line of each zone name's first block.
  std::unordered_map<std::string, std::int64_t> zoneLines_;
  /// The prefixes of the table so far. An earlier prefix still decides the zone of some
  /// number until a later one begins it: then no entry on its path is later than its own.
  /// The checks walk down only to nodes with such a prefix below them, and each is taken
  /// over once, so the trie costs a step per character of a NUM line.
  PrefixTrie& prefixes_;
  void PrefixesBegun(const std::vector<PrefixEntry>& table, std::uint32_t node, std::int32_t latestOnPath);
};

}  // namespace calltab
