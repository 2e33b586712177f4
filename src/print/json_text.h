#pragma once
// The text of a JSON line, written piece by piece into a LineRoom or LinePieces: a text of the
// log or of CALLTAB.CFG is a JSON string when its bytes are UTF-8, else an object that holds
// them in base64, so that a script gets back every byte a remote system sent.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/utf8.h"

namespace calltab {

/// The bytes that a JSON string writes escaped, each with the letter after its backslash: the
/// quote, the backslash, and the control bytes (0x00 to 0x1F), which have "u" but for those
/// with a letter of their own.
inline constexpr std::array<char, 256> kJsonEscapes = [] {
  std::array<char, 256> letters{};
  for (std::size_t c = 0; c < 0x20; ++c) letters[c] = 'u';
  letters['\b'] = 'b';
  letters['\f'] = 'f';
  letters['\n'] = 'n';
  letters['\r'] = 'r';
  letters['\t'] = 't';
  letters['"'] = '"';
  letters['\\'] = '\\';
  return letters;
}();

/// The most bytes that PutJsonText writes for `text`: every byte as "\u00XX", or its base64
/// with the object around it.
constexpr std::size_t JsonTextMost(std::string_view text) { return 6 * text.size() + 16; }

/// `text`, valid UTF-8, as a JSON string in double quotes: its runs of plain bytes copied as
/// they stand, a quote, a backslash or a control byte escaped.
template <class Out>
void PutJsonString(Out& out, std::string_view text) {
  out.Put('"');
  std::size_t plain = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    const char letter = kJsonEscapes[c];
    if (letter == 0) continue;
    out.Append(text.substr(plain, at - plain));
    plain = at + 1;
    out.Put('\\');
    out.Put(letter);
    if (letter != 'u') continue;
    constexpr char kHex[] = "0123456789abcdef";
    out.Append("00");
    out.Put(kHex[c >> 4]);
    out.Put(kHex[c & 0xf]);
  }
  out.Append(text.substr(plain));
  out.Put('"');
}

/// `bytes` in base64 (RFC 4648, with its padding).
template <class Out>
void PutBase64(Out& out, std::string_view bytes) {
  constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const auto byte = [&bytes](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
  std::size_t at = 0;
  for (; at + 3 <= bytes.size(); at += 3) {
    const std::uint32_t group = byte(at) << 16 | byte(at + 1) << 8 | byte(at + 2);
    for (const int shift : {18, 12, 6, 0}) out.Put(kDigits[group >> shift & 0x3f]);
  }
  const std::size_t left = bytes.size() - at;
  if (left == 0) return;
  const std::uint32_t group = byte(at) << 16 | (left == 2 ? byte(at + 1) << 8 : 0);
  out.Put(kDigits[group >> 18 & 0x3f]);
  out.Put(kDigits[group >> 12 & 0x3f]);
  out.Put(left == 2 ? kDigits[group >> 6 & 0x3f] : '=');
  out.Put('=');
}

/// A text from outside: a JSON string when it is valid UTF-8, else {"bytes":"<base64>"}.
template <class Out>
void PutJsonText(Out& out, std::string_view text) {
  if (IsValidUtf8(text)) {
    PutJsonString(out, text);
    return;
  }
  out.Append(R"({"bytes":")");
  PutBase64(out, text);
  out.Append(R"("})");
}

}  // namespace calltab
