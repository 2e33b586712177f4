#include "host/log_carry.h"

#include <algorithm>
#include <string_view>

namespace calltab::host {

std::uint64_t CarryLog(InputFile& log, std::uint64_t from, bool holdMark, OutputFile& to, std::vector<char>& block) {
  std::uint64_t markSeenAt = ~std::uint64_t{0};  // where the last read began with a mark and more bytes
  for (;;) {
    const std::size_t got = log.ReadAt(from, block.data(), block.size());
    if (got == 0) return from;
    const std::string_view bytes(block.data(), got);
    std::size_t end = std::min(bytes.find('\x1a'), bytes.size());  // up to the first mark
    if (end == 0) {
      const std::size_t after = bytes.find_first_not_of('\x1a');
      if (after == std::string_view::npos) {
        // Marks to the end of what was read: at the end of the file they wait, when held.
        if (holdMark && got < block.size()) return from;
        end = got;
      } else if (markSeenAt == from) {
        end = after;
      } else {
        markSeenAt = from;
        continue;
      }
    }
    to.Write(bytes.substr(0, end));
    from += end;
  }
}

}  // namespace calltab::host
