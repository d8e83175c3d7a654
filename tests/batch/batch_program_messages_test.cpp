// What the program says: each failure in one line with its cause (the
// system's own words for a file that cannot be written, "not found" apart
// from "not a parameter file", ranges as a user types them), a line saying
// what a run wrote, and FFmpeg's log kept off standard error.
#include <algorithm>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

#include <chrono>
#include <string>
#include <vector>

#include "batch/ffmpeg_messages.h"
#include "batch/orbit.h"
#include "batch_harness.h"

namespace {

using batch_test::Folder;
using batch_test::RunBatch;
using batch_test::RunShell;

// Runs the rows in one folder, prepared so that reading a parameter file, making a folder and
// opening an output each fail for a known reason. Besides status and message it checks the time
// taken, which tells a refusal at the start from one after the computation.
TEST(BatchMessages, EachFailureNamesItsCauseInOneLine) {
  Folder folder;
  folder.Example("PROGRADE.SIM");
  // Readable but 50 bytes short of a parameter file's 150, so the refusal must come from its size
  // and not from a failed open.
  folder.Write("SHORT.SIM", std::string(100, '\0'));
  folder.Write("PLAIN", "a file, not a folder");
  // A folder that bears the film's own name: it exists, but cannot be opened for writing.
  RunShell("mkdir film.mp4", folder.Dir());
  // A long run: each of these must end before it starts.
  const std::vector<std::string> slow = {"--set", "steps=30000", "--particles", "400000"};
  struct Case {
    std::vector<std::string> Args;
    int Status;
    std::string Message;
  };
  // Status 2 goes with a command line that is wrong in itself, 1 with a file or folder that cannot
  // be read or written. The --jobs message stops after "1..", so the row holds whatever the upper
  // limit is.
  const Case cases[] = {
      {{"rendr", "PROGRADE.SIM"}, 2, "unknown subcommand 'rendr' (one of render, survey, orbit, info, convert, fit)"},
      {{"render", "NOPE"}, 1, "Error reading NOPE.SIM: not found"},
      {{"info", "NOPE.SIM"}, 1, "Error reading NOPE.SIM: not found"},
      {{"render", "SHORT.SIM"}, 1, "Error reading SHORT.SIM: not a parameter file (100 bytes, not 150)"},
      {{"render", "."}, 1, "Error reading .: Is a directory"},
      {{"render", "PROGRADE.SIM", "--every", "0"}, 2, "--every: '0' is not a whole number in 1..2147483647"},
      {{"survey", "PROGRADE.SIM", "--vary", "mass1=0.1:1:2", "--jobs", "0"},
       2,
       "--jobs: '0' is not a whole number in 1.."},
      {{"orbit", "-o", "O.SIM", "--ratio", "0"}, 2, "--ratio: '0' is not a number above 0"},
      {{"render", "PROGRADE.SIM", "--movie", "PLAIN/film.mp4"}, 1, "cannot write PLAIN/film.mp4: Not a directory"},
      {{"render", "PROGRADE.SIM", "--movie", "film.mp4"}, 1, "cannot write film.mp4: Is a directory"},
      {{"render", "PROGRADE.SIM", "--out", "PLAIN/frames"}, 1, "cannot make the folder PLAIN/frames: Not a directory"},
      {{"orbit", "-o", "PLAIN/O.SIM"}, 1, "cannot write PLAIN/O.SIM: Not a directory"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.Args;
    // The other subcommands do without these options; in the orbit rows, for instance, the ratio
    // or the output path alone is at fault.
    if (args[0] == "render") args.insert(args.end(), slow.begin(), slow.end());
    const auto start = std::chrono::steady_clock::now();
    const auto result = RunBatch(args, folder.Dir());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(result.Status, c.Status) << c.Message << ": " << result.Err;
    EXPECT_TRUE(batch_test::IsOneLine(result.Err)) << result.Err;
    EXPECT_NE(result.Err.find(c.Message), std::string::npos) << result.Err;
    // The largest double, about 1.8e308, takes 309 digits when written out in full, so a range
    // printed that way would break this limit.
    EXPECT_LT(result.Err.size(), 200u) << "no number printed in all its digits: " << result.Err;
    EXPECT_LT(seconds, 20) << c.Message << ": refused only after the run";
  }
  // A write that the system refuses part way: its cause, not a guess.
  const auto full = RunShell("trap '' XFSZ; ulimit -f 4; exec " + batch_test::ProgramPath() +
                                 " render PROGRADE.SIM --set steps=30 --format pcx",
                             folder.Dir());
  // The ignored SIGXFSZ stays ignored across exec, so a write past the ulimit returns an error
  // that the program can report. Without the trap the signal would kill it, and the status would
  // be 128 plus the signal's number instead of 1.
  EXPECT_EQ(full.Status, 1);
  EXPECT_NE(full.Err.find("cannot write ./PROGRADE-000030.pcx: File too large"), std::string::npos) << full.Err;
}

TEST(BatchMessages, RunsSayWhatTheyWroteUnlessQuiet) {
  Folder folder;
  folder.Example("PROGRADE.SIM");
  struct Case {
    std::vector<std::string> Args;
    std::string Out;
  };
  // The rows share a folder and their order matters: --collect p needs the pieces that the --run 2
  // and --run 1 rows left there. In the row with --every 10 and --snapshots 20, 30 steps give
  // pictures at 10, 20 and 30, and snapshots at 0, 20 and 30: the last step gets one although 30
  // is no multiple of 20.
  const Case cases[] = {
      // The menus' command line: ".SIM" is added to a name without an extension.
      {{"render", "PROGRADE", "--set", "steps=30"}, "wrote 1 picture PROGRADE-000030.png in .\n"},
      {{"render", "PROGRADE.SIM", "--set", "steps=30", "--every", "10", "--snapshots", "20", "--out", "o", "--movie",
        "o/f.gif"},
       "wrote 3 pictures PROGRADE-000010.png..PROGRADE-000030.png and 3 snapshots "
       "PROGRADE-000000.csv..PROGRADE-000030.csv in o; the film o/f.gif (3 frames)\n"},
      {{"render", "PROGRADE.SIM", "--set", "steps=30", "--quiet"}, ""},
      {{"survey", "PROGRADE", "--vary", "mass1=0.2:0.3:2", "--set", "steps=20", "--out", "s"},
       "wrote 2 frames PROGRADE-001.png..PROGRADE-002.png, sheet.png and survey.csv in s\n"},
      {{"survey", "PROGRADE.SIM", "--vary", "mass1=0.2:0.3:2", "--set", "steps=20", "--out", "p", "--run", "2"},
       "wrote PROGRADE-002.png and PROGRADE-002.piece in p\n"},
      {{"survey", "PROGRADE.SIM", "--vary", "mass1=0.2:0.3:2", "--set", "steps=20", "--out", "p", "--run", "1",
        "--quiet"},
       ""},
      {{"survey", "--collect", "p"}, "wrote sheet.png and survey.csv in p from 2 pieces\n"},
  };
  for (const Case& c : cases) {
    const auto result = RunBatch(c.Args, folder.Dir());
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Out, c.Out);
    // A render also diagnoses the run on standard error, unless quiet.
    const bool diagnosed = c.Args[0] == "render" && std::find(c.Args.begin(), c.Args.end(), "--quiet") == c.Args.end();
    if (diagnosed) {
      EXPECT_TRUE(batch_test::IsOneLine(result.Err)) << result.Err;
      // rfind with position 0 tests for a prefix; the figures that follow depend on the run and
      // are left open.
      EXPECT_EQ(result.Err.rfind("PROGRADE: orbit: energy change ", 0), 0u) << result.Err;
    } else {
      EXPECT_EQ(result.Err, "");
    }
  }
}

// Checks the rule on bare names first, then through the program, where a name that will not be
// listed costs a warning but neither the file nor the status 0.
TEST(BatchMessages, OrbitWarnsOfNamesTheOpenListWillNotShow) {
  Folder folder;
  struct Case {
    const char* Name;
    bool Shown;
  };
  // Lower case passes, and folders before the name do not count. The refused names have a base of
  // 18 characters, a second dot, no extension, a space, an empty base and a four-letter extension,
  // in that order.
  for (const Case c : {Case{"PARABOL.SIM", true}, Case{"merger.sim", true}, Case{"sub/A.SIM", true},
                       Case{"longname_encounter.SIM", false}, Case{"TEST.SI.SIM", false}, Case{"NOTES", false},
                       Case{"MY FILE.SIM", false}, Case{".SIM", false}, Case{"A.SIMX", false}}) {
    EXPECT_EQ(kd::batch::ShownInOpenList(c.Name), c.Shown) << c.Name;
  }
  const auto warned = RunBatch({"orbit", "-o", "longname_encounter.SIM"}, folder.Dir());
  EXPECT_EQ(warned.Status, 0) << warned.Err;
  EXPECT_TRUE(folder.Exists("longname_encounter.SIM"));
  EXPECT_EQ(warned.Err,
            "kosmodyn-batch: warning: the menus' Open list will not show longname_encounter.SIM (it lists "
            "8.3 names, such as PARABOL.SIM)\n");
  // A name that the list shows must leave standard error empty, so the warning cannot simply
  // accompany each orbit file.
  EXPECT_EQ(RunBatch({"orbit", "-o", "PARABOL.SIM"}, folder.Dir()).Err, "");
}

TEST(BatchMessages, FfmpegsLogStaysOffStandardError) {
  // Must come before the first av_log: FFmpeg's default handler prints messages of these levels to
  // standard error.
  kd::batch::KeepFfmpegMessages();
  testing::internal::CaptureStderr();
  av_log(nullptr, AV_LOG_INFO, "chatter\n");
  av_log(nullptr, AV_LOG_ERROR, "first\n");
  // One message in two calls: the text is joined until the newline, which is dropped. It replaces
  // "first", while the warning after it must not replace it, since only errors are kept.
  av_log(nullptr, AV_LOG_ERROR, "width %d ", 7);
  av_log(nullptr, AV_LOG_ERROR, "not divisible by 2\n");
  av_log(nullptr, AV_LOG_WARNING, "a warning\n");
  // Reading the captured text also ends the capture, so failures reported from here on reach the
  // real standard error.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(kd::batch::LastFfmpegMessage(), "width 7 not divisible by 2");
}

}  // namespace
