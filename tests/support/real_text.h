#pragma once
// The old runtime's print of a single-precision value: the model that the amounts of the
// report are checked against.

#include <string>

namespace calltab::testing {

/// A single-precision value with 7 significant digits, as the old runtime printed it
/// (" .05", " 12.3", "-1", " 1.234568E+07").
std::string RealText(float x);

}  // namespace calltab::testing
