#include "host/terminal_text.h"

#include <algorithm>

namespace calltab::host {

namespace {

/// The length of the valid UTF-8 sequence that begins `bytes` (shortest form, no surrogate,
/// at most U+10FFFF); 0 when none does.
std::size_t SequenceLength(std::string_view bytes) {
  const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned lead = byte(0);
  std::size_t length = 0;
  unsigned low = 0x80, high = 0xbf;  // the bounds of the second byte
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  }
  if (length == 0 || bytes.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
  }
  return length;
}

}  // namespace

char* ShowOnTerminal(std::string_view bytes, char* to, bool keepLineFeeds) {
  for (std::size_t at = 0; at < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[at]);
    if (c < 0x80) {
      const bool control = (c < 0x20 || c == 0x7f) && !(keepLineFeeds && c == '\n');
      *to++ = control ? '?' : static_cast<char>(c);
      ++at;
      continue;
    }
    const std::size_t length = SequenceLength(bytes.substr(at));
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
    if (SequenceLength(bytes.substr(cut - back)) > back) return cut - back;
    if ((static_cast<unsigned char>(bytes[cut - back]) & 0xc0) != 0x80) break;
  }
  return cut;
}

}  // namespace calltab::host
