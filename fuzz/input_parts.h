#pragma once
// Fuzz inputs made of parts separated by "\xff\xfe", a pair that a text of the program's own
// seldom holds.

#include <cstddef>
#include <string_view>

namespace calltab::fuzzing {

/// The text up to the next separator, which `rest` then leaves behind.
inline std::string_view NextPart(std::string_view& rest) {
  std::size_t at = rest.find("\xff\xfe");
  std::string_view part = rest.substr(0, at);
  rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 2);
  return part;
}

}  // namespace calltab::fuzzing
