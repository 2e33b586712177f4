/*
 * Replaces control characters for display and finds where long text can be cut. ShowOnTerminal
 * never writes more bytes than it is given, so a buffer of the input's size is enough.
 */
#include "host/terminal_text.h"

#include <algorithm>

#include "base/utf8.h"

namespace calltab::host {

char* ShowOnTerminal(std::string_view bytes, char* to, bool keepLineFeeds) {
  for (std::size_t at = 0; at < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[at]);
    if (c < 0x80) {
      const bool control = (c < 0x20 || c == 0x7f) && !(keepLineFeeds && c == '\n');
      *to++ = control ? '?' : static_cast<char>(c);
      ++at;
      continue;
    }
    // A C1 control may be a lone byte, 0x9B, or the two bytes C2 9B; either becomes one "?".
    const std::size_t length = Utf8SequenceLength(bytes.substr(at));
    if (length == 0) {
      *to++ = c <= 0x9f ? '?' : static_cast<char>(c);
      ++at;
    } else if (c == 0xc2 && static_cast<unsigned char>(bytes[at + 1]) <= 0x9f) {
      *to++ = '?';
      at += length;
    } else {
      to = std::copy_n(bytes.data() + at, length, to);
      at += length;
    }
  }
  return to;
}

std::size_t CharacterCut(std::string_view bytes, std::size_t cut) {
  // A sequence is at most 4 bytes long: one that the cut splits began at most 3 bytes before it.
  for (std::size_t back = 1; back <= 3 && back <= cut && cut < bytes.size(); ++back) {
    // For 61 E2 82 AC cut at 3, 82 only continues a character; E2, two back, needs 3 bytes, so the
    // cut moves to 1.
    if (Utf8SequenceLength(bytes.substr(cut - back)) > back) return cut - back;
    if ((static_cast<unsigned char>(bytes[cut - back]) & 0xc0) != 0x80) break;
  }
  return cut;
}

}  // namespace calltab::host
