// Interrupted runs leave nothing behind: SIGINT, SIGTERM and SIGHUP in the
// middle of a film or a survey end the program with 128 + the signal and no
// temporary file, and the next run in a folder removes what a killed one
// left (the temporaries of processes that are gone).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "batch/temporaries.h"
#include "batch_harness.h"

namespace {

using batch_test::Folder;
using batch_test::RunBatch;
using batch_test::RunShell;

bool HasTemporaries(const Folder& folder, const std::string& sub) {
  for (const std::string& name : folder.Files(sub))
    if (name.rfind(".kosmodyn-", 0) == 0) return true;
  return false;
}

TEST(BatchInterrupt, SignalsEndRunsCleanlyWithTheirStatus) {
  Folder folder;
  folder.Example("PROGRADE.SIM");
  // Each run would take minutes; the signal comes once its first file is there.
  const std::string slow = " --set steps=30000 --particles 20000 --out o";
  struct Case {
    std::string Args, FirstFile, Signal;
    int Status;
  };
  const Case cases[] = {
      {"render PROGRADE.SIM --snapshots 1" + slow, "o/PROGRADE-000001.csv", "INT", 130},
      {"render PROGRADE.SIM --movie o/film.mp4 --every 1" + slow, "o/PROGRADE-000001.png", "HUP", 129},
      // 10,000 short runs: the first frame comes at once.
      {"survey PROGRADE.SIM --vary mass1=0.1:1:100 --vary mass2=0.1:1:100 --jobs 3 --set steps=1000 --particles 1000 "
       "--out o",
       "o/PROGRADE-00001.png", "TERM", 143},
  };
  for (const Case& c : cases) {
    RunShell("rm -rf o", folder.Dir());
    const auto result =
        RunShell(batch_test::ProgramPath() + " " + c.Args + " & pid=$!; n=0; while [ ! -e " + c.FirstFile +
                     " ] && [ $n -lt 600 ]; do sleep 0.05; n=$((n+1)); done; kill -" + c.Signal + " $pid; wait $pid",
                 folder.Dir());
    // A process that the signal had killed would say nothing.
    EXPECT_EQ(result.Status, c.Status) << c.Args << ": " << result.Err;
    EXPECT_EQ(result.Err, "kosmodyn-batch: interrupted by SIG" + c.Signal + "\n") << c.Args;
    EXPECT_FALSE(HasTemporaries(folder, "o")) << c.Args;
    for (const char* unfinished : {"o/film.mp4", "o/survey.csv", "o/sheet.png"})
      EXPECT_FALSE(folder.Exists(unfinished)) << c.Args << " left " << unfinished;
  }
}

TEST(BatchInterrupt, OnlyTheNamesOfTemporariesCarryAnOwner) {
  struct Case {
    const char* Name;
    long Pid;
  };
  for (const Case c :
       {Case{".kosmodyn-4242-0-0.tmp", 4242}, Case{".kosmodyn-1-17-63.tmp", 1}, Case{".kosmodyn-4242-0.tmp", -1},
        Case{".kosmodyn-4242-0-0.tmpx", -1}, Case{"kosmodyn-4242-0-0.tmp", -1}, Case{".kosmodyn--0-0.tmp", -1},
        Case{".kosmodyn-+42-0-0.tmp", -1}, Case{".kosmodyn-42-x-0.tmp", -1}, Case{".kosmodyn-9999999999-0-0.tmp", -1},
        Case{".kosmodyn-notes.tmp", -1}, Case{"", -1}}) {
    EXPECT_EQ(kd::batch::TemporaryOwner(c.Name), c.Pid) << c.Name;
  }
}

TEST(BatchInterrupt, TheNextRunRemovesWhatAKilledOneLeft) {
  Folder folder;
  folder.Example("PROGRADE.SIM");
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  const std::string dead = ".kosmodyn-" + std::to_string(gone) + "-0-0.tmp";
  const std::string alive = ".kosmodyn-" + std::to_string(getpid()) + "-3-0.tmp";  // this test is running
  RunShell("mkdir -p o films s", folder.Dir());
  for (const char* sub : {"o/", "films/", "s/"})
    for (const std::string& name : {dead, alive, std::string(".kosmodyn-notes.tmp")}) folder.Write(sub + name, "x");
  const auto render =
      RunBatch({"render", "PROGRADE.SIM", "--set", "steps=20", "--out", "o", "--movie", "films/f.gif"}, folder.Dir());
  ASSERT_EQ(render.Status, 0) << render.Err;
  for (const char* sub : {"o", "films"}) {
    const auto names = folder.Files(sub);
    EXPECT_EQ(std::count(names.begin(), names.end(), dead), 0) << sub;
    EXPECT_EQ(std::count(names.begin(), names.end(), alive), 1) << sub;
    EXPECT_EQ(std::count(names.begin(), names.end(), ".kosmodyn-notes.tmp"), 1) << sub;
  }
  // A job of a list may share its folder with other machines: it leaves them;
  // the collection, when every job is done, removes them.
  const std::vector<std::string> job = {"survey",   "PROGRADE.SIM", "--vary", "mass1=0.2:0.3:1", "--set",
                                        "steps=20", "--out",        "s",      "--run",           "1"};
  ASSERT_EQ(RunBatch(job, folder.Dir()).Status, 0);
  EXPECT_TRUE(folder.Exists("s/" + dead));
  ASSERT_EQ(RunBatch({"survey", "--collect", "s"}, folder.Dir()).Status, 0);
  EXPECT_FALSE(folder.Exists("s/" + dead));
  EXPECT_TRUE(folder.Exists("s/" + alive));
}

}  // namespace
