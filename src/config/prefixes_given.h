#pragma once
// The prefixes that the NUM lines of CALLTAB.CFG have given so far, for the warning of a
// prefix given in two zones.

#include <cstdint>
#include <optional>
#include <vector>

#include "config/settings.h"

namespace calltab {

/// Each prefix given so far, by the entry that gave it last. An open-addressing table of entry
/// numbers: a national tariff has a hundred thousand NUM lines, and a map of strings took more
/// than four times as long to fill as the rest of the file's reading.
class PrefixesGiven {
 public:
  /// The entry that gave the prefix of `entries[i]` (spaces trimmed) before it, if any;
  /// `i` is from now on the entry that gave it last.
  std::optional<std::size_t> Give(const std::vector<PrefixEntry>& entries, std::size_t i);

 private:
  void Grow();

  /// 0 for none, else the prefix's hash in the high half and 1 + the number of its entry in
  /// the low half: most slots are passed over, and the table grows, without a look at the entries.
  std::vector<std::uint64_t> slots_;
  std::size_t used_ = 0;
};

}  // namespace calltab
