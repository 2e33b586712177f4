// NumericValue over arbitrary words: a finite value or error 6, and the value of a plain
// decimal word agrees with the C library's reading of it.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "text/text_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string word(reinterpret_cast<const char*>(data), size);
  double value = 0;
  try {
    value = calltab::NumericValue(word);
  } catch (const calltab::ProgramError& error) {
    if (error.number() != calltab::kOverflow) __builtin_trap();
    return 0;
  }
  if (!std::isfinite(value)) __builtin_trap();
  // Words of at most 15 digits and one point read exactly as strtod reads them.
  bool plain = !word.empty() && word.size() <= 16;
  int digits = 0;
  int points = 0;
  for (char c : word) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      plain = false;
    }
  }
  if (plain && digits > 0 && digits <= 15 && points <= 1 && value != std::strtod(word.c_str(), nullptr)) {
    __builtin_trap();
  }
  return 0;
}
