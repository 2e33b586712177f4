/*
 * Rounds a float to seven significant digits taken from its exact decimal expansion, drops the
 * trailing zeros, and lays out the digits d times ten to the power e either in plain form or with
 * an exponent. Zero of either sign returns early.
 */
#include "support/real_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace calltab::testing {

std::string RealText(float x) {
  if (x == 0.0f) return " 0";
  std::string result(1, x < 0 ? '-' : ' ');
  // The exact decimal expansion of a float has at most about 110 significant digits.
  char expanded[200];
  std::snprintf(expanded, sizeof expanded, "%.150e", static_cast<double>(std::fabs(x)));
  std::int64_t mantissa = expanded[0] - '0';
  for (int i = 2; i <= 7; ++i) mantissa = mantissa * 10 + (expanded[i] - '0');
  int power = std::atoi(std::strchr(expanded, 'e') + 1);
  // The expansion is exact, so the eighth digit alone decides the rounding. 0.01f is
  // 0.0099999997..., so 9999999 goes up to 10000000, which becomes 1000000 with the power raised
  // from -3 to -2, and " .01" is printed.
  if (expanded[8] >= '5') ++mantissa;
  if (mantissa == 10000000) {
    mantissa = 1000000;
    ++power;
  }
  std::string d = std::to_string(mantissa);
  while (d.size() > 1 && d.back() == '0') d.pop_back();
  const int n = static_cast<int>(d.size());
  const int e = power - (n - 1);
  // 12345678 gives d 1234568 and e 1, eight places before the point, so it takes the exponent;
  // 12.3 gives d 123 and e -1 and stays plain.
  if (e > 7 || e < -7 || e + n > 7) {
    result.push_back(d[0]);
    if (n > 1) {
      result.push_back('.');
      result.append(d, 1);
    }
    int shown = e + n - 1;
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%02d", shown < 0 ? '-' : '+', std::abs(shown));
    result.append(tail);
  } else if (e >= 0) {
    result.append(d).append(static_cast<std::size_t>(e), '0');
  } else if (e + n <= 0) {
    result.push_back('.');
    result.append(static_cast<std::size_t>(-(e + n)), '0').append(d);
  } else {
    result.append(d, 0, static_cast<std::size_t>(e + n)).push_back('.');
    result.append(d, static_cast<std::size_t>(e + n));
  }
  return result;
}

}  // namespace calltab::testing
