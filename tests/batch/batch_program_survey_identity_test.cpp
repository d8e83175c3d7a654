// A job list's pieces know their survey: `survey --collect` refuses a piece
// run from another file of the same name, over another range or with
// another run option, naming it; the thread count, which changes no bit,
// makes no other survey.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch_harness.h"

namespace {

using batch_test::Folder;
using batch_test::RunBatch;

// The arguments of one run of a two-point survey, whose piece goes to `out`. The options in extra
// come last, so a `--set steps=50` there follows the `--set steps=20` already in the list.
std::vector<std::string> Job(int run, const std::string& file = "PROGRADE.SIM",
                             const std::string& vary = "mass1=0.2:0.3:2", const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args = {"survey", file,    "--vary",           vary, "--set", "steps=20", "--quiet", "--out",
                                   "out",    "--run", std::to_string(run)};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

TEST(BatchSurveyIdentity, CollectRefusesThePiecesOfAnotherSurvey) {
  Folder folder;
  folder.Example("PROGRADE.SIM");
  std::filesystem::create_directory(folder.Dir() / "other");
  // MERGER.SIM under the name PROGRADE.SIM: its piece gets the same name as one from the real
  // PROGRADE.SIM, so telling the two apart takes more than the name.
  std::filesystem::copy_file(std::string(KD_RUN_DIR) + "/MERGER.SIM", folder.Dir() / "other" / "PROGRADE.SIM");
  // What labels the failure messages, Job2 is the second run, set against the fixed Job(1), and
  // Foreign says whether collect must refuse the pair.
  struct Case {
    const char* What;
    std::vector<std::string> Job2;
    bool Foreign;
  };
  const Case cases[] = {
      {"the same job", Job(2), false},
      {"another thread count", Job(2, "PROGRADE.SIM", "mass1=0.2:0.3:2", {"--threads", "3"}), false},
      {"another file of the same name", Job(2, "other/PROGRADE.SIM"), true},
      {"another range", Job(2, "PROGRADE.SIM", "mass1=0.2:0.4:2"), true},
      {"--set steps=50", Job(2, "PROGRADE.SIM", "mass1=0.2:0.3:2", {"--set", "steps=50"}), true},
      {"--particles", Job(2, "PROGRADE.SIM", "mass1=0.2:0.3:2", {"--particles", "60"}), true},
      {"--integrator", Job(2, "PROGRADE.SIM", "mass1=0.2:0.3:2", {"--integrator", "leapfrog"}), true},
      {"--seed", Job(2, "PROGRADE.SIM", "mass1=0.2:0.3:2", {"--seed", "2"}), true},
      {"--size", Job(2, "PROGRADE.SIM", "mass1=0.2:0.3:2", {"--size", "320x240"}), true},
  };
  for (const Case& c : cases) {
    // A case starts without the files of the one before: the two accepted cases leave a
    // survey.csv, which would break the later checks that there is none.
    std::filesystem::remove_all(folder.Dir() / "out");
    ASSERT_EQ(RunBatch(Job(1), folder.Dir()).Status, 0);
    const auto run2 = RunBatch(c.Job2, folder.Dir());
    // The foreign piece is a good run in itself, so the refusal has to come from comparing it with
    // run 1's piece at collect time.
    ASSERT_EQ(run2.Status, 0) << c.What << ": " << run2.Err;
    const auto collect = RunBatch({"survey", "--collect", "out", "--quiet"}, folder.Dir());
    if (!c.Foreign) {
      EXPECT_EQ(collect.Status, 0) << c.What << ": " << collect.Err;
      EXPECT_TRUE(folder.Exists("out/survey.csv")) << c.What;
      continue;
    }
    EXPECT_EQ(collect.Status, 1) << c.What;
    // The whole text is compared: the message names both pieces, and nothing else reaches standard
    // error.
    EXPECT_EQ(collect.Err,
              "kosmodyn-batch: out/PROGRADE-002.piece: a piece of another survey than out/PROGRADE-001.piece "
              "(another file, range or run option)\n")
        << c.What;
    EXPECT_FALSE(folder.Exists("out/survey.csv")) << c.What;
    EXPECT_FALSE(folder.Exists("out/sheet.png")) << c.What;
  }
}

}  // namespace
