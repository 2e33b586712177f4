#pragma once
// Large blocks of memory for the report's lines. A block of 2 MiB or more is aligned to and
// marked for the host's huge pages where it has them, which spares a page fault for every 4 KiB
// of a report that may take hundreds of MiB.

#include <cstddef>
#include <memory>

namespace calltab::host {

struct FreeBlock {
  void operator()(char* block) const;
};
using MemoryBlock = std::unique_ptr<char[], FreeBlock>;

/// An uninitialised block of `size` bytes; throws std::bad_alloc when there is no memory.
MemoryBlock AllocateBlock(std::size_t size);

}  // namespace calltab::host
