#include "print/in_order.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace calltab {
namespace {

/// Parts made by MakeInOrder into `window` slots, with what each take found in its slot.
struct PartsRun {
  std::vector<std::size_t> taken;  // the indexes in the order they were taken
  std::string text;                // the texts taken, one after another
};

PartsRun MakeParts(std::size_t count, unsigned threads, std::size_t window,
                   const std::function<void(std::size_t)>& made = [](std::size_t) {}) {
  std::vector<std::string> slots(window);
  PartsRun run;
  MakeInOrder(
      count, threads, window,
      [&](std::size_t index) {
        // A part's text tells its index.
        slots[index % window] = std::string(index % 7 * 100, static_cast<char>('a' + index % 26)) +
                                std::to_string(index) + "\n";
        made(index);
      },
      [&](std::size_t index) {
        run.taken.push_back(index);
        run.text += slots[index % window];
      });
  return run;
}

// Parts made on several threads are taken in the order of their indexes, each from its slot
// before a later part is made over it: the text is that of the parts made one after another.
// Part 0 is done only after part 1 has been made, so that on threads they are done out of order.
TEST(MakeInOrder, GivesThePartsInTheirOrderAsMadeOneAfterAnother) {
  const PartsRun plain = MakeParts(200, 1, 1);
  std::vector<std::size_t> order(200);
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  ASSERT_EQ(plain.taken, order);
  for (const unsigned threads : {2u, 4u, 9u}) {
    for (const std::size_t window : {2u, 3u, 8u}) {
      std::mutex mutex;
      std::condition_variable madeOne;
      bool oneMade = false;
      const std::thread::id caller = std::this_thread::get_id();
      const PartsRun run = MakeParts(200, threads, window, [&](std::size_t index) {
        std::unique_lock lock(mutex);
        if (index == 1) {
          oneMade = true;
          madeOne.notify_all();
        } else if (index == 0 && std::this_thread::get_id() != caller) {
          // A guard against a hang only: the parts are checked below whatever happens here.
          madeOne.wait_for(lock, std::chrono::seconds(60), [&] { return oneMade; });
        }
      });
      EXPECT_EQ(run.taken, order) << threads << " threads, window " << window;
      EXPECT_EQ(run.text, plain.text) << threads << " threads, window " << window;
    }
  }
}

// An exception of a part's making reaches the caller in place of that part: the parts before
// it were taken, none after it.
TEST(MakeInOrder, AnExceptionOfAPartReachesTheCaller) {
  for (const unsigned threads : {1u, 4u}) {
    std::vector<std::size_t> taken;
    std::vector<std::string> slots(3);
    EXPECT_THROW(MakeInOrder(
                     50, threads, slots.size(),
                     [&](std::size_t index) {
                       if (index == 17) throw std::runtime_error("part 17");
                       slots[index % slots.size()] = std::to_string(index);
                     },
                     [&](std::size_t index) {
                       EXPECT_EQ(slots[index % slots.size()], std::to_string(index));
                       taken.push_back(index);
                     }),
                 std::runtime_error)
        << threads << " threads";
    ASSERT_EQ(taken.size(), 17u) << threads << " threads";
    for (std::size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i], i);
  }
}

}  // namespace
}  // namespace calltab
