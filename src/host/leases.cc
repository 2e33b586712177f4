#include "host/leases.h"

#include <fcntl.h>
#include <signal.h>

#include <atomic>
#include <cerrno>

namespace calltab::host {

int Leases::Take(int fd, int kind) {
  // The kernel tells the holder of a lease that an opener waits by SIGIO, which would end the
  // process, so SIGIO is ignored while leases are used.
  static std::atomic<bool> ignoring{false};
  if (!ignoring.exchange(true)) ::signal(SIGIO, SIG_IGN);
  return ::fcntl(fd, F_SETLEASE, kind) == 0 ? 0 : errno;
}

void Leases::Release(int fd) { ::fcntl(fd, F_SETLEASE, F_UNLCK); }

int Leases::Held(int fd) { return ::fcntl(fd, F_GETLEASE); }

Leases& Leases::System() {
  static Leases leases;
  return leases;
}

}  // namespace calltab::host
