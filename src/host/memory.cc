/*
 * Allocates blocks by one of two routes, chosen by size, whose owner returns either kind through
 * std::free.
 */
#include "host/memory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace calltab::host {

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
}

void FreeBlock::operator()(char* block) const { std::free(block); }

MemoryBlock AllocateBlock(std::size_t size) {
  void* block = nullptr;
  if (size >= kHugePage) {
    // aligned_alloc wants a multiple of the alignment, so 3 MiB becomes 4 MiB.
    block = std::aligned_alloc(kHugePage, (size + kHugePage - 1) / kHugePage * kHugePage);
#if defined(MADV_HUGEPAGE)
    // Only a hint: a host without huge pages simply ignores it.
    if (block != nullptr) madvise(block, size, MADV_HUGEPAGE);
#endif
  } else {
    block = std::malloc(size);
  }
  // malloc(0) may also give null, and then raises here.
  if (block == nullptr) throw std::bad_alloc();
  return MemoryBlock(static_cast<char*>(block));
}

}  // namespace calltab::host
