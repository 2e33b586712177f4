#include "host/large_pages.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace calltab::host {

namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;

std::size_t Mapped(std::size_t bytes) { return (bytes + kLargePage - 1) / kLargePage * kLargePage; }

}  // namespace

void* MapLargeTable(std::size_t bytes) {
  // Mapped a large page longer than needed, then cut to the boundary: the system places a
  // mapping at a boundary of 4 KiB only, and a large page backs only whole aligned 2 MiB.
  const std::size_t size = Mapped(bytes);
  void* mapped = mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto begin = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (begin + kLargePage - 1) / kLargePage * kLargePage;
  if (aligned > begin) munmap(mapped, aligned - begin);
  if (const std::uintptr_t end = begin + size + kLargePage; end > aligned + size) {
    munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
  }
#if defined(MADV_HUGEPAGE)
  // Only advice: refused (a kernel without large pages), the table stays in small ones.
  (void)madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(aligned);
}

void UnmapLargeTable(void* table, std::size_t bytes) { munmap(table, Mapped(bytes)); }

}  // namespace calltab::host
