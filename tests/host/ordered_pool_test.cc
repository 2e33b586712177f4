#include "host/ordered_pool.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstddef>
#include <vector>

namespace calltab::host {
namespace {

// An item is begun only once the item a window before it has been released, so that the
// caller's slots are never written over before it is done with them; each is done once.
TEST(OrderedPool, BeginsNoItemMoreThanAWindowAheadOfTheCaller) {
  for (const unsigned threads : {1u, 3u, 8u}) {
    for (const std::size_t window : {1u, 2u, 5u}) {
      std::atomic<std::size_t> released = 0;  // set before the pool is told
      std::atomic<std::size_t> tooEarly = 0;
      std::vector<std::atomic<int>> done(300);
      OrderedPool pool(done.size(), threads, window, [&](std::size_t index) {
        if (index >= released.load() + window) ++tooEarly;
        ++done[index];
      });
      ASSERT_TRUE(pool.Running());
      for (std::size_t index = 0; index < done.size(); ++index) {
        pool.Wait(index);
        EXPECT_EQ(done[index].load(), 1) << index;
        released = index + 1;
        pool.Release(index);
      }
      EXPECT_EQ(tooEarly.load(), 0u) << threads << " threads, window " << window;
    }
  }
}

// Only the main thread handles the signals that end a run: the pool's threads hold them.
TEST(OrderedPool, ItsThreadsHoldInterrupts) {
  std::atomic<int> unheld = 0;
  OrderedPool pool(4, 2, 4, [&](std::size_t) {
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
      if (sigismember(&mask, signal) != 1) ++unheld;
    }
  });
  ASSERT_TRUE(pool.Running());
  for (std::size_t index = 0; index < 4; ++index) pool.Wait(index);  // one item a slot: no release
  EXPECT_EQ(unheld.load(), 0);
  sigset_t mine;
  pthread_sigmask(SIG_BLOCK, nullptr, &mine);
  EXPECT_EQ(sigismember(&mine, SIGINT), 0);  // the calling thread's mask is as it was
}

}  // namespace
}  // namespace calltab::host
