#pragma once
// One priced call, as the summaries need it after the line it came from is gone.

#include <array>
#include <cstdint>
#include <string_view>

#include "text/text_rules.h"

namespace calltab {

struct PricedCall {
  double cost = 0.0;          // unrounded
  std::int64_t units = 0;
  std::int32_t seconds = 0;   // charged: the duration with DELAY added
  std::int32_t day = 0;       // the DayNumber of its date line
  FixedField<13> zone;        // as the zone record names it
  std::array<char, 18> number{};  // as the call line shows it
  std::uint8_t numberLength = 0;

  std::string_view Number() const { return std::string_view(number.data(), numberLength); }
  std::string_view Zone() const { return TrimSpaces(FetchField(zone)); }
};

}  // namespace calltab
