// Writes a synthetic Frontdoor log of about the given size and a CALLTAB.CFG that prices it,
// for the benchmark: a date line a day, 5 to 40 calls a day, each with its dial line, its
// charge line, a few sent and received files and the mailer's other lines.
// Usage: make_log SIZE_MIB DIRECTORY

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// The upper bounds in main's pick(0, 4) for this table and pick(0, 7) for kFiles are written by
// hand, so they must change with the table sizes.
const char* kNumbers[] = {"99-555-0100", "99-556-1234", "98-4711-2020", "97-3000-1", "99-555-7788"};
const char* kFiles[] = {"0000FF01.PKT", "NODELIST.A92", "FILES.ZIP", "REPORT.TXT", "MAIL.ARC",
                        "WEEKLY.ARC", "1A2B3C4D.MO1", "ECHOMAIL.PKT"};

// Exits with status 1 if the file can't be created; the directory must already exist, since fopen
// doesn't make it.
void WriteConfig(const std::string& directory) {
  std::FILE* out = std::fopen((directory + "/CALLTAB.CFG").c_str(), "wb");
  if (out == nullptr) std::exit(1);
  std::fputs("LOGFILE FD.LOG\r\nTIC 0.15\r\nDELAY 10\r\nEXCLUDE .PKT\r\n", out);
  // Each entry of kNumbers starts with one of these three prefixes, so a number added there needs
  // a prefix here too.
  const char* zones[][2] = {{"REGION", "99-55"}, {"LONGDIST", "98"}, {"ABROAD", "97"}};
  for (auto& zone : zones) {
    std::fprintf(out, "ZONE %s\r\nNUM %s\r\n", zone[0], zone[1]);
    for (const char* day : {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"}) {
      std::fprintf(out, "%s 28800 64800 240 60\r\n", day);
    }
    std::fputs("END\r\n", out);
  }
  std::fclose(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_log SIZE_MIB DIRECTORY\n");
    return 2;
  }
  // Text that isn't a number gives 0, which leaves FD.LOG empty because the loop below never runs.
  const long long target = std::atoll(argv[1]) * 1024 * 1024;
  const std::string directory = argv[2];
  WriteConfig(directory);
  std::FILE* out = std::fopen((directory + "/FD.LOG").c_str(), "wb");
  if (out == nullptr) return 1;
  // The fixed seed makes runs of the same build write the same log. Another compiler or library
  // may give a different one, as the distribution's algorithm and the order in which arguments are
  // evaluated are not fixed.
  std::mt19937 random(42);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  long long written = 0;
  char line[256];
  // The length is snprintf's result, which counts the full text even when it is cut, so every line
  // must stay under 256 bytes.
  auto put = [&](int length) {
    std::fwrite(line, 1, static_cast<std::size_t>(length), out);
    written += length;
  };
  long long day = 0;
  // The size is checked only between days, so the log ends with a whole day and may run past the
  // target.
  while (written < target) {
    // Months have 28 days and years 336, so no month lengths are needed: day 30 gives "Tue 03 Feb
    // 90". The year returns to 90 after 98.
    put(std::snprintf(line, sizeof line, "----------  %s %02lld %s %02lld, FrontDoor 2.02; mailer started\r\n",
                      kWeekdays[day % 7], 1 + day % 28, kMonths[(day / 28) % 12], 90 + (day / 336) % 9));
    int calls = pick(5, 40);
    int seconds = pick(0, 3600);
    for (int call = 0; call < calls; ++call) {
      // The steps can add up to 3600 + 86000 = 89600 seconds, past midnight; the % 24 below then
      // turns 24:53:20 into 00:53:20.
      seconds += pick(60, 86000 / calls);
      int h = seconds / 3600 % 24, m = seconds / 60 % 60, s = seconds % 60;
      const char* number = kNumbers[pick(0, 4)];
      put(std::snprintf(line, sizeof line, "+ %02d:%02d:%02d  Dialing %s (try %d)\r\n", h, m, s, number, pick(1, 3)));
      put(std::snprintf(line, sizeof line, "~ %02d:%02d:%02d  Phone +%s\r\n", h, m, s, number));
      put(std::snprintf(line, sizeof line, "+ %02d:%02d:%02d  Connect 14400/ARQ/V32BIS/LAPM/V42BIS\r\n", h, m, s));
      put(std::snprintf(line, sizeof line, "= %02d:%02d:%02d  Remote: 2:280/%d, The Sample BBS, Sysop Name\r\n", h, m, s, pick(1, 999)));
      for (int file = pick(0, 4); file > 0; --file) {
        put(std::snprintf(line, sizeof line, "* %02d:%02d:%02d  %s %s; %d bytes, %d CPS\r\n", h, m, s,
                          pick(0, 1) ? "Sent" : "Rcvd", kFiles[pick(0, 7)], pick(100, 900000), pick(200, 1600)));
      }
      put(std::snprintf(line, sizeof line, "  %02d:%02d:%02d  Session complete, %d files\r\n", h, m, s, pick(0, 9)));
      int minutes = pick(0, 25), secs = pick(0, 59);
      put(std::snprintf(line, sizeof line, "$ %02d:%02d:%02d  To %s, %d:%02d, done\r\n", h, m, s, number, minutes, secs));
    }
    put(std::snprintf(line, sizeof line, "+ 23:59:59  Mailer idle\r\n"));
    ++day;
  }
  std::fclose(out);
  return 0;
}
