// A stand-in for a mailer writing its log while update runs replace it: appends a received-file
// line every millisecond, every third one in two pieces 0.7 ms apart, each with a serial number,
// until the file STOP exists. Mode "each" opens the log for every line; mode "keep" keeps it open
// for spells of 50 to 300 ms, every tenth for 2.5 s (longer than an update waits for the log to
// be free), with pauses of 50 to 300 ms between them; mode "dos" writes as a DOS program does,
// without O_APPEND: it opens the log for every line, steps back over the end-of-file mark
// (Ctrl-Z) at its end, writes the line and a new mark, and closes it. Prints how many lines it
// wrote.
// Usage: calltab_appender LOG each|keep|dos TAG STOP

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

int Open(const char* log, int flags = O_WRONLY | O_APPEND) {
  const int fd = ::open(log, flags);
  if (fd < 0) {
    std::perror(log);
    std::exit(2);
  }
  return fd;
}

/// One line as a DOS program appends it: over the end-of-file mark, with a new mark after it.
void AppendOverTheMark(const char* log, const std::string& tag, long serial) {
  const int fd = Open(log, O_RDWR);
  const off_t size = ::lseek(fd, 0, SEEK_END);
  char last = 0;
  if (size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last == '\x1a') ::lseek(fd, -1, SEEK_END);
  AppendLine(fd, tag, serial);
  WriteAll(fd, "\x1a");
  ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s LOG each|keep|dos TAG STOP\n", argv[0]);
    return 2;
  }
  const char* log = argv[1];
  const bool keep = std::string(argv[2]) == "keep";
  const bool dos = std::string(argv[2]) == "dos";
  const std::string tag = argv[3];
  const char* stop = argv[4];
  std::mt19937 random(std::random_device{}());
  long serial = 0;
  while (!Stopped(stop)) {
    if (dos) {
      AppendOverTheMark(log, tag, serial++);
      std::this_thread::sleep_for(1ms);
      continue;
    }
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
