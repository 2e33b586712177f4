#pragma once
// Keys that hold one value, given again. The later line replaces what the earlier one set, as
// the tool has always read the file, and nothing else tells of it: a second TIC halves every
// cost without a word. TIC holds one value for each tariff period (a period begins at a line of
// the outer table whose first word is SINCE), DELAY and LOGFILE one for the whole file, and each
// weekday line (a row of the grammar read by ReadWeekday), the HOL line and COST one for its
// zone block. A ZONE line inside an open block is warned of as the merge it makes; the lines
// after it are not named again, one by one, as repeated.

#include <cstdint>
#include <string>
#include <vector>

#include "base/warnings.h"
#include "config/config_grammar.h"
#include "config/key_readers.h"
#include "text/text_rules.h"

namespace calltab {

class RepeatedKeys {
 public:
  explicit RepeatedKeys(Warnings& warnings);

  /// Takes each line of the file before its reader applies it: `key` is its key, null for a
  /// line of no key; `inPlace` whether the key stands where it counts.
  void Take(std::int64_t number, const LineWords& words, const KeyRule* key, bool inPlace,
            const ConfigReading& reading) {
    // Most lines are comments or keys of many values (NUM above all): one look tells them.
    if (key != nullptr && rows_[static_cast<std::size_t>(key - firstKey_)].watched) {
      TakeWatched(number, words, *key, inPlace, reading);
    }
  }

 private:
  /// How far one value of a key reaches: the lines of a key before its next line of that reach
  /// are replaced by it.
  enum class Reach : std::uint8_t { kMany, kPeriod, kFile, kBlock };
  struct Given {
    std::int64_t line = 0;  // 0: none within its reach so far
    std::int64_t period = 0;
    std::string text;  // the key and the words it reads, as read
  };

  /// Take for a key that holds one value, begins a period or opens a block.
  void TakeWatched(std::int64_t number, const LineWords& words, const KeyRule& key, bool inPlace,
                   const ConfigReading& reading);
  void Repeated(std::int64_t number, const KeyRule& key, const Given& before, const std::string& text,
                const ConfigReading& reading);
  void Forget(Reach reach);

  Warnings& warnings_;
  const KeyRule* firstKey_;   // the grammar's first row
  struct Row {
    Reach reach;
    bool watched;  // whether TakeWatched looks at the row's lines
  };
  std::vector<Row> rows_;     // of each row of the grammar, in its order
  std::vector<Given> given_;  // the latest line of each row
  std::int64_t period_ = 0;
};

}  // namespace calltab
