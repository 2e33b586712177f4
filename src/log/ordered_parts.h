#pragma once
// Text made in parts on several threads at once and written in the order of the parts: the
// rows of a long table take one thread's time to make divided by the threads, while each part
// is made in memory that its thread uses again for its next part.

#include <cstddef>
#include <functional>
#include <string>

#include "host/host.h"

namespace calltab {

/// Makes parts 0 .. parts - 1 with `make(part, text)`, which appends the part's lines, each
/// with its LF, to `text`, and writes each to `out` in turn. An exception of `make` ends the
/// writing, after the first parts at most up to the failed one, and is raised here.
void WritePartsInOrder(std::size_t parts, unsigned threads,
                       const std::function<void(std::size_t part, std::string& text)>& make, host::Console& out);

}  // namespace calltab
