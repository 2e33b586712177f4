#pragma once
// The printers' text made in parts on the run's threads and handed on in order.

#include <cstddef>
#include <functional>

namespace calltab {

/// How a printer makes its text: in parts of `blocksPerPart` record blocks each, on `threads`
/// threads.
struct PartOptions {
  unsigned threads = 1;
  std::size_t blocksPerPart = 16;
};

/// As many threads as the scan has.
PartOptions DefaultPartOptions();

/// Makes parts 0 to `count` - 1 of a text, each by `make(index)`, on up to `threads` threads,
/// and hands each to `take(index)` on the calling thread in the order of their indexes. Part
/// `index` is made only once part `index - window` has been taken: the caller keeps the parts
/// in `window` slots (index % window), and memory stays bounded. The threads are those of
/// host::OrderedPool. An exception of `make` reaches the caller in place of its part. With one
/// thread, or when none can start, each part is made and taken in turn on the calling thread:
/// the plain rule.
void MakeInOrder(std::size_t count, unsigned threads, std::size_t window,
                 const std::function<void(std::size_t)>& make, const std::function<void(std::size_t)>& take);

}  // namespace calltab
