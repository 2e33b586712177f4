#include "print/json_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "print/text_parts.h"

namespace calltab {
namespace {

using namespace std::string_literals;

/// PutJsonText as a function of a room and a text.
void PutText(LineRoom& out, std::string_view text) { PutJsonText(out, text); }

/// What `put(room, text)` writes for `text`, in a room of JsonTextMost(text) bytes: a piece
/// past that room would end the test with an exception.
template <class Put>
std::string Written(std::string_view text, const Put& put) {
  std::string buffer;
  return std::string(MadeIn(buffer, JsonTextMost(text), [&](LineRoom& room) { put(room, text); }));
}

// Valid UTF-8 is the shortest form of a character up to U+10FFFF, no surrogate; anything else
// is not, wherever it stands in the text.
TEST(Utf8, ValidSequencesAndEveryWayToMissOne) {
  struct Case {
    std::string bytes;
    std::size_t length;  // of the sequence that begins it
    bool valid;          // the whole text
  } cases[] = {
      {"", 0, true},
      {"A", 1, true},
      {"FILES.ZIP", 1, true},
      {"\x7f", 1, true},
      {"\xc3\xa9", 2, true},                 // U+00E9
      {"\xc2\x80", 2, true},                 // U+0080, the least of two bytes
      {"\xdf\xbf", 2, true},                 // U+07FF
      {"\xe0\xa0\x80", 3, true},             // U+0800, the least of three
      {"\xe6\x97\xa5\xe6\x9c\xac", 3, true}, // two CJK characters
      {"\xed\x9f\xbf", 3, true},             // U+D7FF, just below the surrogates
      {"\xee\x80\x80", 3, true},             // U+E000, just above them
      {"\xef\xbf\xbf", 3, true},             // U+FFFF
      {"\xf0\x90\x80\x80", 4, true},         // U+10000, the least of four
      {"\xf0\x9f\x93\x9e", 4, true},         // U+1F4DE
      {"\xf4\x8f\xbf\xbf", 4, true},         // U+10FFFF, the last
      {"\xc0\xaf", 0, false},                // "/" in two bytes: overlong
      {"\xc1\xbf", 0, false},                // overlong
      {"\xe0\x80\xaf", 0, false},            // overlong in three
      {"\xe0\x9f\xbf", 0, false},            // U+07FF in three: overlong
      {"\xf0\x80\x80\xaf", 0, false},        // overlong in four
      {"\xf0\x8f\xbf\xbf", 0, false},        // U+FFFF in four: overlong
      {"\xed\xa0\x80", 0, false},            // U+D800, a surrogate
      {"\xed\xbf\xbf", 0, false},            // U+DFFF, a surrogate
      {"\xf4\x90\x80\x80", 0, false},        // U+110000, past the last
      {"\xf5\x80\x80\x80", 0, false},        // a lead above F4
      {"\xf8\x88\x80\x80\x80", 0, false},
      {"\xff", 0, false},
      {"\xfe", 0, false},
      {"\x80", 0, false},                    // a continuation byte alone
      {"\xbf\xbf", 0, false},
      {"\xc3", 0, false},                    // truncated: two bytes, one there
      {"\xe6\x97", 0, false},                // truncated: three, two there
      {"\xf0\x9f\x93", 0, false},            // truncated: four, three there
      {"\xc3" "A", 0, false},                // a lead followed by no continuation
      {"\xe6\x97" "A", 0, false},
      {"\xf0\x9f\x93" "A", 0, false},
      {"A\xe9", 1, false},                   // Latin-1 after ASCII: the text is not UTF-8
      {"caf\xc3\xa9\x80", 1, false},         // a stray continuation after a valid character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8SequenceLength(c.bytes), c.length) << testing::PrintToString(c.bytes);
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
  }
}

// Base64 as RFC 4648 writes it, with its padding, for every length left over and every byte.
TEST(Base64, TheDigitsAndPaddingOfTheStandard) {
  struct Case {
    std::string bytes;
    std::string_view digits;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\x00"s, "AA=="},
      {"\xff\xff\xff", "////"},
      {"\xfb\xff", "+/8="},
      {"\xe9", "6Q=="},
      {"caf\xe9.zip", "Y2Fm6S56aXA="},
      {"\x00\x10\x83\x10\x51\x87\x20\x92\x8b\x30\xd3\x8f\x41\x14\x93\x51\x55\x97\x61\x96\x9b\x71\xd7\x9f\x82\x18\xa3\x92\x59"
       "\xa7\xa2\x9a\xab\xb2\xdb\xaf\xc3\x1c\xb3\xd3\x5d\xb7\xe3\x9e\xbb\xf3\xdf\xbf"s,
       "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Written(c.bytes, [](LineRoom& out, std::string_view bytes) { PutBase64(out, bytes); }), c.digits)
        << testing::PrintToString(c.bytes);
  }
}

// A JSON string escapes what JSON requires, the quote, the backslash and every control byte,
// and nothing else: DEL and UTF-8 stay as they are. Bytes that are not UTF-8 go whole into
// base64, never as a string with some of them dropped or replaced.
TEST(JsonText, AStringWhenUtf8ElseItsBytesInBase64) {
  struct Case {
    std::string text;
    std::string_view written;
  } cases[] = {
      {"", R"("")"},
      {"FILES.ZIP", R"("FILES.ZIP")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"C:\\FD\\IN", R"("C:\\FD\\IN")"},
      {"a\nb\rc\td\be\ff", R"("a\nb\rc\td\be\ff")"},
      {"\x1b[2J", R"("\u001b[2J")"},
      {"\x00\x01\x1f"s, R"("\u0000\u0001\u001f")"},
      {"\x7f", "\"\x7f\""},
      {" ~", R"(" ~")"},
      {"caf\xc3\xa9 \xe6\x97\xa5\xf0\x9f\x93\x9e", "\"caf\xc3\xa9 \xe6\x97\xa5\xf0\x9f\x93\x9e\""},
      {"\"\\\"", R"("\"\\\"")"},
      {"</script>", R"("</script>")"},
      {"caf\xe9.zip", R"({"bytes":"Y2Fm6S56aXA="})"},
      {"\xff", R"({"bytes":"/w=="})"},
      {"\xed\xa0\x80", R"({"bytes":"7aCA"})"},
      {"\xc0\xaf", R"({"bytes":"wK8="})"},
      {"ok\xc3", R"({"bytes":"b2vD"})"},
      {"\"\n\xf5", R"({"bytes":"Igr1"})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Written(c.text, PutText), c.written) << testing::PrintToString(c.text);
  }
}

// The room a text is given holds the longest forms it can take, which fill it to within its
// frame: every byte a control byte, and the base64 of any length of bytes. A room too small
// would end the line with an exception.
TEST(JsonText, TheRoomOfATextHoldsItsLongestForms) {
  for (std::size_t size = 1; size < 40; ++size) {
    EXPECT_EQ(Written(std::string(size, '\x01'), PutText).size(), 6 * size + 2) << size;
    EXPECT_EQ(Written(std::string(size, '\xff'), PutText).size(), 4 * ((size + 2) / 3) + 12) << size;
  }
}

}  // namespace
}  // namespace calltab
