/*
 * Forks and execs the program under test without waiting for it, so the caller has to reap the
 * child.
 */
#include "support/calltab_binary.h"

#include <fcntl.h>
#include <unistd.h>

namespace calltab::testing {

pid_t StartCalltab(const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int devnull = open("/dev/null", O_RDWR);
    for (int fd : {0, 1, 2}) dup2(devnull, fd);
    std::vector<char*> argv = {const_cast<char*>(CALLTAB_BINARY)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(CALLTAB_BINARY, argv.data());
    // Reached only if execv fails; skips exit handlers and stdio buffers inherited from the
    // parent.
    _exit(127);
  }
  return pid;
}

}  // namespace calltab::testing
