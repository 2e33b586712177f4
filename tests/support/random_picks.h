#pragma once
// The random choices that the generators of test logs share.

#include <cstdio>
#include <random>
#include <string>

namespace calltab::testing {

class RandomPicks {
 public:
  explicit RandomPicks(unsigned seed) : random_(seed) {}

  /// A number in [low, high].
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  /// A time of day as the mailer writes it, "hh:mm:ss".
  std::string Clock() {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", Pick(0, 23), Pick(0, 59), Pick(0, 59));
    return text;
  }

 private:
  std::mt19937 random_;
};

}  // namespace calltab::testing
