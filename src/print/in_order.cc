/*
 * Hands numbered parts to a consumer in index order, made ahead by pool threads or, failing that,
 * one at a time by the caller.
 */
#include "print/in_order.h"

#include <algorithm>

#include "host/ordered_pool.h"
#include "log/parallel_scan.h"

namespace calltab {

PartOptions DefaultPartOptions() {
  PartOptions options;
  options.threads = DefaultScanOptions().threads;
  return options;
}

void MakeInOrder(std::size_t count, unsigned threads, std::size_t window,
                 const std::function<void(std::size_t)>& make, const std::function<void(std::size_t)>& take) {
  if (threads > 1 && count > 1 && window > 0) {
    host::OrderedPool pool(count, static_cast<unsigned>(std::min<std::size_t>(threads, count)), window, make);
    if (pool.Running()) {
      for (std::size_t index = 0; index < count; ++index) {
        pool.Wait(index);
        take(index);
        // Comes only after take has returned: with a window of 4, this lets part 4 reuse the slot
        // of part 0.
        pool.Release(index);
      }
      return;
    }
  }
  // A window of 0 also ends up here; a count of 0 makes nothing.
  for (std::size_t index = 0; index < count; ++index) {
    make(index);
    take(index);
  }
}

}  // namespace calltab
