#pragma once
// Readable names for the cases of a parameterised test, so that `ctest -R` can pick one.

#include <cstddef>
#include <string>
#include <string_view>

namespace calltab::testing {

/// "3_F_26_1_91_X1" for case 3 of "-F:26/1/91 -X1": the case's number, then its text with
/// every run of other characters than letters and digits made one "_". GoogleTest allows
/// only letters, digits and "_" in a name.
inline std::string CaseName(std::size_t index, std::string_view text) {
  std::string name = std::to_string(index);
  bool gap = true;
  for (char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (plain) {
      if (gap) name += '_';
      name += c;
    }
    gap = !plain;
  }
  return name;
}

}  // namespace calltab::testing
