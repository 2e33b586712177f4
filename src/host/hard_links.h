#pragma once
// A log with more than one name (hard links): a new file renamed over one name would leave the
// old file under the others, where the mailer may go on writing lines that are then lost.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/errors.h"

namespace calltab::host {

/// Raises a refusal (75) naming `logName` when its file has `links` names, more than one;
/// `ending` closes the text (", so it is not rewritten" before the scan, nothing after it).
inline void RefuseIfHardLinked(std::uint64_t links, std::string_view logName, std::string_view ending) {
  if (links <= 1) return;
  throw ProgramError::Refusal(std::string(logName) + " has " + std::to_string(links) +
                              " names (hard links): a new file would take the place of one of them only" +
                              std::string(ending))
      .Because(Cause::kLogHasLinks);
}

}  // namespace calltab::host
