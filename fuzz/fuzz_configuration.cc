// The configuration reader over an arbitrary CALLTAB.CFG: it returns, or raises the one error
// a configuration can cause (6, a value too large for its integer).

#include <cstddef>
#include <cstdint>
#include <string>

#include "config/configuration.h"
#include "support/memory_file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  calltab::testing::MemoryFileSystem files;
  files.files["CALLTAB.CFG"] = std::string(reinterpret_cast<const char*>(data), size);
  try {
    calltab::Warnings warnings;
    calltab::ReadConfiguration(files.OpenForReading(calltab::kConfigFileName), warnings);
  } catch (const calltab::ProgramError& error) {
    if (error.number() != calltab::kOverflow) __builtin_trap();
  }
  return 0;
}
