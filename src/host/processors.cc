#include "host/processors.h"

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace calltab::host {

unsigned UsableProcessors() {
#if defined(__linux__)
  // A run started under taskset or in a container limited to some processors must not
  // start a thread for every processor of the machine.
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
#endif
  const unsigned all = std::thread::hardware_concurrency();
  return all > 0 ? all : 1;
}

}  // namespace calltab::host
