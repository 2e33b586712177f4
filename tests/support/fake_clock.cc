// The clock of the end-to-end cases that run on a given day. Preloaded into the calltab
// binary (LD_PRELOAD), it makes the wall clock show noon, local time, of the day in
// CALLTAB_FAKE_TODAY (YYYY-MM-DD), so that a case needs no clock program of the host's.
// Only the wall clock is replaced; the other clocks go on as they are.
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

/// Noon of the day asked for; a missing or malformed day ends the run at once, so that a case
/// can never pass on the real clock by chance.
std::time_t FakeNow() {
  static const std::time_t now = [] {
    const char* today = std::getenv("CALLTAB_FAKE_TODAY");
    std::tm noon{};
    if (today == nullptr || std::sscanf(today, "%d-%d-%d", &noon.tm_year, &noon.tm_mon, &noon.tm_mday) != 3) {
      std::fputs("fake_clock: CALLTAB_FAKE_TODAY must be YYYY-MM-DD\n", stderr);
      std::_Exit(125);
    }
    noon.tm_year -= 1900;
    noon.tm_mon -= 1;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    return std::mktime(&noon);
  }();
  return now;
}

}  // namespace

extern "C" {

time_t time(time_t* out) noexcept {
  const std::time_t now = FakeNow();
  if (out != nullptr) *out = now;
  return now;
}

int clock_gettime(clockid_t clock, timespec* at) noexcept {
  if (clock != CLOCK_REALTIME && clock != CLOCK_REALTIME_COARSE) {
    return static_cast<int>(syscall(SYS_clock_gettime, clock, at));
  }
  at->tv_sec = FakeNow();
  at->tv_nsec = 0;
  return 0;
}

}  // extern "C"
