// A stand-in for a mailer writing its log while update runs replace it: appends a received-file
// line every millisecond, every third one in two pieces 0.7 ms apart, each with a serial number,
// until the file STOP exists. Mode "each" opens the log for every line; mode "keep" keeps it open
// for spells of 50 to 300 ms, every tenth for 2.5 s (longer than an update waits for the log to
// be free), with pauses of 50 to 300 ms between them. Prints how many lines it wrote.
// Usage: calltab_appender LOG each|keep TAG STOP

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

bool Stopped(const char* stop) {
  struct stat info;
  return ::stat(stop, &info) == 0;
}

void WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      std::perror("write");
      std::exit(2);
    }
    done += static_cast<std::size_t>(n);
  }
}

/// One line, in one write or in two.
void AppendLine(int fd, const std::string& tag, long serial) {
  const std::string line = "* 10:00:00  Rcvd " + tag + std::to_string(serial) + ".ZIP\r\n";
  if (serial % 3 == 0) {
    WriteAll(fd, line.substr(0, 15));
    std::this_thread::sleep_for(700us);
    WriteAll(fd, line.substr(15));
  } else {
    WriteAll(fd, line);
  }
}

int Open(const char* log) {
  const int fd = ::open(log, O_WRONLY | O_APPEND);
  if (fd < 0) {
    std::perror(log);
    std::exit(2);
  }
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s LOG each|keep TAG STOP\n", argv[0]);
    return 2;
  }
  const char* log = argv[1];
  const bool keep = std::string(argv[2]) == "keep";
  const std::string tag = argv[3];
  const char* stop = argv[4];
  std::mt19937 random(std::random_device{}());
  long serial = 0;
  while (!Stopped(stop)) {
    if (!keep) {
      const int fd = Open(log);
      AppendLine(fd, tag, serial++);
      ::close(fd);
      std::this_thread::sleep_for(1ms);
      continue;
    }
    const auto spell = std::chrono::milliseconds(random() % 10 == 0 ? 2500 : 50 + random() % 250);
    const int fd = Open(log);
    for (const auto end = std::chrono::steady_clock::now() + spell; std::chrono::steady_clock::now() < end;) {
      AppendLine(fd, tag, serial++);
      std::this_thread::sleep_for(1ms);
    }
    ::close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(50 + random() % 250));
  }
  std::printf("%ld\n", serial);
  return 0;
}
