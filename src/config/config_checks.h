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
  explicit ConfigChecks(Warnings& warnings) : warnings_(warnings) {}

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
  /// The prefixes that still decide the zone of some number, in a trie over their characters,
  /// each node with the table entry whose prefix ends there (-1 for none): those that a new
  /// prefix begins are at its node and below it. They are cut off once it is checked, as it
  /// prices their numbers from then on. A node is cut off at most once, so the trie costs a
  /// step per character of a NUM line.
  using Trie = PrefixTrie<std::int32_t, -1>;
  Trie prefixes_;
  void PrefixesBegun(const std::vector<PrefixEntry>& table, std::uint32_t node);
};

}  // namespace calltab
