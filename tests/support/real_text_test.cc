/*
 * Checks the printed form of a float on chosen values around the change from plain to exponent
 * form, and then on each hundredth from -327.68 to 327.67.
 */
#include "support/real_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace calltab::testing {
namespace {

TEST(RealText, SevenSignificantDigits) {
  // 9999999.5f is already 10000000 when it reaches RealText, since floats of this size are 1
  // apart.
  struct Case {
    float value;
    std::string_view text;
  } cases[] = {
      {0.0f, " 0"},           {0.05f, " .05"},      {1.0f, " 1"},
      {12.3f, " 12.3"},       {100.5f, " 100.5"},   {327.67f, " 327.67"},
      {-1.0f, "-1"},          {1234567.0f, " 1234567"}, {12345678.0f, " 1.234568E+07"},
      {0.0000001f, " .0000001"}, {0.00000012f, " 1.2E-07"}, {2.0f / 3.0f, " .6666667"},
      {0.1f, " .1"},          {100.0f, " 100"},     {-0.05f, "-.05"},
      {1e20f, " 1E+20"},      {9999999.0f, " 9999999"}, {9999999.5f, " 1E+07"},
  };
  for (const Case& c : cases) EXPECT_EQ(RealText(c.value), c.text) << c.value;
}

TEST(RealText, HundredthsAlwaysShowTheirDecimals) {
  for (int k = -32768; k <= 32767; ++k) {
    std::string text = RealText(static_cast<float>(k) / 100.0f);
    std::string expected = k < 0 ? "-" : " ";
    // The expected text is built from integers, so no float rounding can enter it: 5 gives .05, 50
    // gives .5 and 1230 gives 12.3. A whole part of zero is left out.
    int magnitude = std::abs(k);
    if (magnitude >= 100) expected += std::to_string(magnitude / 100);
    if (magnitude % 100 != 0) {
      std::string cents = std::to_string(magnitude % 100);
      if (cents.size() == 1) cents = "0" + cents;
      if (cents.back() == '0') cents.pop_back();
      expected += "." + cents;
    }
    if (k == 0) expected = " 0";
    ASSERT_EQ(text, expected) << k;
  }
}

}  // namespace
}  // namespace calltab::testing
