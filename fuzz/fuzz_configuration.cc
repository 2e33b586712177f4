// The configuration reader over an arbitrary CALLTAB.CFG: it returns, or raises one of the two
// errors a configuration can cause, each at its line: 6, a value too large for its integer,
// or 5, a mistake in a tariff key, which refuses the file.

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
    if (error.number() != calltab::kOverflow && error.number() != calltab::kIllegalArgument) __builtin_trap();
    if (error.file() != calltab::kConfigFileName || error.line() == 0) __builtin_trap();
  }
  return 0;
}
