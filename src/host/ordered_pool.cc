/*
 * Worker threads take indexes in order under the mutex but run the work outside it, so items may
 * finish in any order. Wait and Release, called by the owner for index after index, restore the
 * order and move the window on.
 */
#include "host/ordered_pool.h"

#include <utility>

#include "host/interrupts.h"

namespace calltab::host {

OrderedPool::OrderedPool(std::size_t count, unsigned threads, std::size_t window,
                         const std::function<void(std::size_t)>& work)
    : count_(count), window_(window), work_(work), slots_(window) {
  // The threads inherit the held signals, and keep them held.
  InterruptsHeld held;
  try {
    threads_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
  } catch (...) {
    // The threads started so far do the work; with none, the caller works alone.
  }
}

OrderedPool::~OrderedPool() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so that a worker about to sleep on room_ cannot miss it.
    stopping_ = true;
  }
  room_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void OrderedPool::Wait(std::size_t index) {
  Slot& slot = slots_[index % window_];
  {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return slot.done; });
  }
  // The exchange empties the slot, or the next item to use it would seem to have failed too.
  if (slot.error) std::rethrow_exception(std::exchange(slot.error, nullptr));
}

void OrderedPool::Release(std::size_t index) {
  {
    std::lock_guard lock(mutex_);
    slots_[index % window_].done = false;
    released_ = index + 1;
  }
  room_.notify_one();  // one more item may begin
}

void OrderedPool::Work() {
  for (;;) {
    std::size_t index;
    {
      std::unique_lock lock(mutex_);
      // With a window of 4 and 2 items released, items up to 5 may begin; item 6 would share slot
      // 2 with item 2.
      room_.wait(lock, [&] { return stopping_ || next_ >= count_ || next_ < released_ + window_; });
      if (stopping_ || next_ >= count_) return;
      index = next_++;
    }
    Slot& slot = slots_[index % window_];
    try {
      work_(index);
    } catch (...) {
      // An exception that left the thread would end the program, so Wait raises it in the caller.
      slot.error = std::current_exception();
    }
    {
      std::lock_guard lock(mutex_);
      slot.done = true;
    }
    ready_.notify_one();
  }
}

}  // namespace calltab::host
