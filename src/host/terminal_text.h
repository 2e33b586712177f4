#pragma once
// What a terminal is shown of a line: every control character as "?", as ls shows them, so
// that a name a remote system sent can neither clear the screen nor set the clipboard. The
// bytes are taken as UTF-8 where they form it: a C1 control character (U+0080 to U+009F) is
// one "?", whether it comes as its UTF-8 pair or as a single byte 0x80 to 0x9F outside any
// valid sequence; every other byte and sequence stays as it is.

#include <cstddef>
#include <string_view>

namespace calltab::host {

/// Writes `bytes` at `to` as a terminal is shown them, LF kept where `keepLineFeeds`, and gives
/// the end of what it wrote: at most `bytes.size()` bytes.
char* ShowOnTerminal(std::string_view bytes, char* to, bool keepLineFeeds);

/// `cut`, or the start of the valid UTF-8 sequence that `cut` would split, so that a line
/// shown in pieces cut there shows as it would whole.
std::size_t CharacterCut(std::string_view bytes, std::size_t cut);

}  // namespace calltab::host
