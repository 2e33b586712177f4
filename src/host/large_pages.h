#pragma once
// Memory that a large table fills once, backed by the system's large pages where it has them.

#include <cstddef>

namespace calltab::host {

/// Asks the system to back the whole pages within [begin, begin + bytes) with large pages (2
/// MiB on x86-64) as they are first written. A tariff of a hundred thousand NUM lines fills
/// megabytes of its tables as it is read, and in pages of 4 KiB each costs a fault of its own:
/// about a sixth of the time of reading such a CALLTAB.CFG. Only advice: the memory and what
/// it holds are the same either way, and a system without large pages leaves it as it was.
void AdviseLargePages(const void* begin, std::size_t bytes);

}  // namespace calltab::host
