#include "log/ordered_parts.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "host/interrupts.h"

namespace calltab {

namespace {

/// The parts handed out, and whose turn it is to write.
class Turns {
 public:
  explicit Turns(std::size_t parts) : parts_(parts) {}

  /// The next part to make; `parts` when there is none left or the writing failed.
  std::size_t Take() {
    std::lock_guard lock(mutex_);
    if (failed_ || next_ == parts_) return parts_;
    return next_++;
  }
  /// Waits until every part before `part` is written; false when the writing failed.
  bool WaitFor(std::size_t part) {
    std::unique_lock lock(mutex_);
    written_.wait(lock, [&] { return failed_ || turn_ == part; });
    return !failed_;
  }
  void Written() {
    {
      std::lock_guard lock(mutex_);
      ++turn_;
    }
    written_.notify_all();
  }
  void Fail(std::exception_ptr error) {
    {
      std::lock_guard lock(mutex_);
      if (!failed_) error_ = error;
      failed_ = true;
    }
    written_.notify_all();
  }
  std::exception_ptr error() const { return error_; }

 private:
  const std::size_t parts_;
  std::mutex mutex_;
  std::condition_variable written_;
  std::size_t next_ = 0;
  std::size_t turn_ = 0;
  bool failed_ = false;
  std::exception_ptr error_;
};

void MakeAndWrite(Turns& turns, std::size_t parts,
                  const std::function<void(std::size_t, PartText&)>& make, host::Console& out) {
  PartText text;  // cleared for each part, never freed: the thread's parts reuse it
  for (std::size_t part = turns.Take(); part < parts; part = turns.Take()) {
    try {
      text.Clear();
      make(part, text);
      if (!turns.WaitFor(part)) return;
      out.WriteLines(text.text());
    } catch (...) {
      turns.Fail(std::current_exception());
      return;
    }
    turns.Written();
  }
}

}  // namespace

void WritePartsInOrder(std::size_t parts, unsigned threads,
                       const std::function<void(std::size_t part, PartText& text)>& make, host::Console& out) {
  Turns turns(parts);
  std::vector<std::thread> helpers;
  {
    // The helpers take interrupts held: only the main thread handles them.
    host::InterruptsHeld held;
    for (unsigned i = 1; i < std::min<std::size_t>(threads, parts); ++i) {
      try {
        helpers.emplace_back([&] { MakeAndWrite(turns, parts, make, out); });
      } catch (...) {
        break;  // the threads started so far do the work
      }
    }
  }
  MakeAndWrite(turns, parts, make, out);
  for (std::thread& helper : helpers) helper.join();
  if (turns.error()) std::rethrow_exception(turns.error());
}

}  // namespace calltab
