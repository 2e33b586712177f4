#pragma once
// The program's worker threads: items 0 to count - 1 of a task done on threads of their own
// and handed to the calling thread in the order of their indexes, never more than a window
// ahead of it. The scan's stretches and the printers' parts are both such items.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace calltab::host {

/// Each thread takes the next item not yet begun. Item `index` is begun only once item
/// `index - window` has been released, so that the caller keeps what the items make in
/// `window` slots (index % window) and memory stays bounded. The threads take interrupts
/// held: only the main thread handles them.
class OrderedPool {
 public:
  /// Starts up to `threads` threads, as many as can start, which do `work(index)`.
  OrderedPool(std::size_t count, unsigned threads, std::size_t window, const std::function<void(std::size_t)>& work);
  /// Stops the threads (an item begun is finished first) and joins them.
  ~OrderedPool();
  OrderedPool(const OrderedPool&) = delete;
  OrderedPool& operator=(const OrderedPool&) = delete;

  /// False when no thread could start: the caller then does the work alone.
  bool Running() const { return !threads_.empty(); }
  /// Waits until item `index` is done; what it made is then the caller's alone. Raises what
  /// its work raised.
  void Wait(std::size_t index);
  /// The caller is done with item `index`, the last it waited for: its slot may be used by
  /// item `index + window`.
  void Release(std::size_t index);

 private:
  void Work();

  const std::size_t count_;
  const std::size_t window_;
  const std::function<void(std::size_t)> work_;

  std::mutex mutex_;
  std::condition_variable ready_;  // an item is done; only the caller waits for it
  std::condition_variable room_;   // an item was released, or the pool stops
  /// An item's state, written by the thread that does it until it is done, then by the
  /// caller only.
  struct Slot {
    bool done = false;
    std::exception_ptr error;
  };
  std::vector<Slot> slots_;
  std::size_t next_ = 0;      // the next item to begin
  std::size_t released_ = 0;  // the items released so far
  bool stopping_ = false;
  std::vector<std::thread> threads_;  // last: they start once the rest is made
};

}  // namespace calltab::host
