#include <gtest/gtest.h>

#include <string>

#include "config/configuration.h"

namespace calltab {
namespace {

// The log a run reads: --log's file, or LOGFILE from the folder of --config's file unless it
// starts at the root or on a drive.
TEST(PlaceLog, LogfileIsReadFromTheTariffFilesFolder) {
  struct Case {
    std::string configFile;  // --config, empty for ./CALLTAB.CFG
    std::string logfile;     // LOGFILE, upper-cased as the tool reads it
    std::string written;     // LOGFILE as CALLTAB.CFG writes it
    std::string logFile;     // --log
    std::string read;        // the log's name that the run opens
    std::string named;       // the name its messages give
  } cases[] = {
      {"", "FD.LOG", "fd.log", "", "FD.LOG", "fd.log"},
      {"tariff/CALLTAB.CFG", "FD.LOG", "fd.log", "", "tariff/FD.LOG", "fd.log"},
      {"/etc/calltab/tariff.cfg", "..\\LOGS\\FD.LOG", "..\\logs\\fd.log", "", "/etc/calltab/..\\LOGS\\FD.LOG",
       "..\\logs\\fd.log"},
      {"c:\\fd\\CALLTAB.CFG", "FD.LOG", "fd.log", "", "c:\\fd\\FD.LOG", "fd.log"},
      {"/etc/calltab/tariff.cfg", "/VAR/FD.LOG", "/var/fd.log", "", "/VAR/FD.LOG", "/var/fd.log"},
      {"/etc/calltab/tariff.cfg", "\\FD\\FD.LOG", "\\fd\\fd.log", "", "\\FD\\FD.LOG", "\\fd\\fd.log"},
      {"/etc/calltab/tariff.cfg", "C:\\FD\\FD.LOG", "c:\\fd\\fd.log", "", "C:\\FD\\FD.LOG", "c:\\fd\\fd.log"},
      {"tariff.cfg", "FD.LOG", "fd.log", "", "FD.LOG", "fd.log"},  // a tariff file of the current folder
      {"/etc/calltab/tariff.cfg", "", "", "", "", ""},            // no LOGFILE stays none
      {"tariff/CALLTAB.CFG", "FD.LOG", "fd.log", "logs/my fd.log", "logs/my fd.log", "logs/my fd.log"},
      {"", "", "", "fd.log", "fd.log", "fd.log"},
  };
  for (const Case& c : cases) {
    ConfigSettings config;
    config.LogFileName = c.logfile;
    config.LogFileWritten = c.written;
    PlaceLog(config, c.configFile, c.logFile);
    EXPECT_EQ(config.LogFileName, c.read) << c.configFile << " " << c.logfile << " " << c.logFile;
    EXPECT_EQ(config.LogFileWritten, c.named) << c.configFile << " " << c.logfile << " " << c.logFile;
  }
}

}  // namespace
}  // namespace calltab
