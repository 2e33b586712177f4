#include "host/large_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace calltab::host {

void AdviseLargePages(const void* begin, std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
  // Only the pages wholly inside the range: the memory around it may be another table's.
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto from = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) / page * page;
  const auto to = (reinterpret_cast<std::uintptr_t>(begin) + bytes) / page * page;
  // A refusal (a kernel without large pages) leaves the memory in small ones, as it was.
  if (to > from) (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)begin;
  (void)bytes;
#endif
}

}  // namespace calltab::host
