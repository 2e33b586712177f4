#include "support/memory_file_system.h"

#include <gtest/gtest.h>

#include "support/test_host.h"

namespace calltab::testing {
namespace {

// The in-memory file system stands in for the disk in the whole-program fuzz target, so it
// must run the program the way the real one does.
TEST(MemoryFileSystem, RunsAnUpdateAsTheDiskDoes) {
  MemoryFileSystem files;
  files.files["CALLTAB.CFG"] = FixtureConfig();
  files.files["FD.LOG"] = CrLf({"----------  Tue 07 Apr 92, x", "+ other", "~ 14:02:33  Phone +99-555-0100",
                                "$ 14:05:12  To 99-555-0100, 2:37, done"});
  auto result = RunCalltab("-r -s -u", files, kProceed);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(AfterQuestion(result).at(2).substr(68), "   0.45");
  EXPECT_EQ(files.files.at("FD.LOG"), CrLf({"----------  Tue 07 Apr 92, x", "~ 14:02:33  Phone +99-555-0100",
                                            "$ 14:05:12  To 99-555-0100, 2:37, done"}));
  EXPECT_EQ(files.files.count("FDLOG.TMP"), 0u);
}

TEST(MemoryFileSystem, NameErrors) {
  MemoryFileSystem files;
  EXPECT_EQ(ErrorOf([&] { files.OpenForReading(""); }), 52);
  EXPECT_EQ(ErrorOf([&] { files.OpenForReading("A<B"); }), 64);
  EXPECT_EQ(ErrorOf([&] { files.OpenForReading("C:X"); }), 68);
  EXPECT_EQ(ErrorOf([&] { files.OpenForReading("C:\\X"); }), 76);
  EXPECT_EQ(ErrorOf([&] { files.OpenForReading("X"); }), 53);
  EXPECT_EQ(ErrorOf([&] { files.OpenForReading("D\\X"); }), 76);
}

}  // namespace
}  // namespace calltab::testing
