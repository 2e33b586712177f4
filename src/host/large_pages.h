#pragma once
// Memory for a table that a file may fill with megabytes as it is read: mapped on its own at a
// boundary of the system's large pages, and advised to them.

#include <cstddef>

namespace calltab::host {

/// The bytes from which a table is mapped on its own; a smaller one comes from the heap.
inline constexpr std::size_t kLargeTableBytes = std::size_t{1} << 20;

/// Room for `bytes` (at least kLargeTableBytes) mapped at a boundary of 2 MiB and advised to
/// large pages. A tariff of a hundred thousand NUM lines fills megabytes of its tables, and in
/// pages of 4 KiB each costs a fault of its own, about a sixth of the time of reading such a
/// CALLTAB.CFG; a large page costs one fault for 2 MiB. A system without large pages gives
/// small ones: the memory and what it holds are the same either way. Raises std::bad_alloc
/// when there is no room.
void* MapLargeTable(std::size_t bytes);
/// Gives back the room of MapLargeTable(bytes).
void UnmapLargeTable(void* table, std::size_t bytes);

/// The allocator of a table that may grow large: its memory from the heap while small, from
/// MapLargeTable from kLargeTableBytes on.
template <class T>
struct LargeTableAllocator {
  using value_type = T;
  LargeTableAllocator() = default;
  template <class U>
  LargeTableAllocator(const LargeTableAllocator<U>&) {}  // NOLINT: converts as std::allocator does
  T* allocate(std::size_t count) {
    const std::size_t bytes = count * sizeof(T);
    return static_cast<T*>(bytes < kLargeTableBytes ? ::operator new(bytes) : MapLargeTable(bytes));
  }
  void deallocate(T* table, std::size_t count) {
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kLargeTableBytes) {
      ::operator delete(table);
    } else {
      UnmapLargeTable(table, bytes);
    }
  }
  template <class U>
  bool operator==(const LargeTableAllocator<U>&) const {
    return true;
  }
};

}  // namespace calltab::host
