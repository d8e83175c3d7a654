// kosmodyn-batch end to end: its subcommands' help, the frames each choice
// writes, films checked with ffprobe, snapshots, a survey run here and the
// same survey through GNU parallel byte for byte, the same bits on any
// number of threads, PCX back to PNG, and every kind of bad input ending in
// one line and a non-zero status with no file that looks complete.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "batch/picture_files.h"
#include "batch_harness.h"
#include "engine/formats/parameter_record.h"
#include "engine/orbit.h"
#include "engine/parameters.h"
#include "../unit/two_body.h"

namespace {

using batch_test::Folder;
using batch_test::RunBatch;
using batch_test::RunShell;

// A short run of the prograde example: its files are quick to make.
const std::vector<std::string> Short = {"--set", "steps=30"};

// Takes args by value, so the shared lists such as Short stay as they are; more goes at the end,
// and calls nest to join three lists.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Help counts as success: status 0 and text on standard output. A call without arguments is a
// usage error instead, with status 2 and one line on standard error.
TEST(BatchProgram, EverySubcommandHasItsHelp) {
  Folder folder;
  for (const char* command : {"render", "survey", "orbit", "info", "convert", "fit"}) {
    const auto result = RunBatch({command, "--help"}, folder.Dir());
    EXPECT_EQ(result.Status, 0) << command << result.Err;
    // An option's leading dashes are enough to show that the help lists options; the wording is
    // left free.
    EXPECT_NE(result.Out.find("--"), std::string::npos) << command;
  }
  const auto top = RunBatch({"--help"}, folder.Dir());
  EXPECT_EQ(top.Status, 0);
  for (const char* command : {"render", "survey", "orbit", "info", "convert", "fit"})
    EXPECT_NE(top.Out.find(command), std::string::npos) << command;
  const auto none = RunBatch({}, folder.Dir());
  EXPECT_EQ(none.Status, 2);
  EXPECT_TRUE(batch_test::IsOneLine(none.Err)) << none.Err;
}

// The last step, 30, gets its frame whatever the choice. `--every 12` gives 12 and 24, then 30,
// which is no multiple of 12; `--pictures 3` gives 1, 15 and 30. Snapshots also include step 0,
// the state before the first step, and come beside the final picture.
TEST(BatchProgram, FramesAtTheChosenStepsUnderTheirNames) {
  Folder folder;
  folder.Example("PROGRADE.SIM");
  struct Case {
    std::vector<std::string> Args;
    std::vector<std::string> Files;
  };
  // The order matters: a case's place in the table gives its folder, out0 to out4, and the
  // snapshot check after the loop reads out4, so the `--snapshots` case has to stay fifth.
  const Case cases[] = {
      {{}, {"PROGRADE-000030.png"}},
      {{"--every", "12"}, {"PROGRADE-000012.png", "PROGRADE-000024.png", "PROGRADE-000030.png"}},
      {{"--pictures", "3"}, {"PROGRADE-000001.png", "PROGRADE-000015.png", "PROGRADE-000030.png"}},
      {{"--every", "10", "--format", "pcx"}, {"PROGRADE-000010.pcx", "PROGRADE-000020.pcx", "PROGRADE-000030.pcx"}},
      {{"--snapshots", "20"},
       {"PROGRADE-000000.csv", "PROGRADE-000020.csv", "PROGRADE-000030.csv", "PROGRADE-000030.png"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string out = "out" + std::to_string(n++);
    const auto result = RunBatch(With(With({"render", "PROGRADE.SIM", "--out", out}, Short), c.Args), folder.Dir());
    EXPECT_EQ(result.Status, 0) << result.Err;
    // No progress when standard error is no terminal: the diagnosis line alone.
    EXPECT_TRUE(batch_test::IsOneLine(result.Err)) << result.Err;
    // rfind with position 0 looks at the start alone, so this tests for a prefix and leaves the
    // figures after it open.
    EXPECT_EQ(result.Err.rfind("PROGRADE: orbit: energy change ", 0), 0u) << result.Err;
    EXPECT_EQ(folder.Files(out), c.Files);
  }
  // A snapshot: the header, then both cores and all their particles.
  std::istringstream csv(folder.Read("out4/PROGRADE-000030.csv"));
  std::string line;
  std::getline(csv, line);
  EXPECT_EQ(line, "galaxy,index,x,y,z,vx,vy,vz");
  // Counts the rows by their first field, the galaxy number, which ends at the first comma. The
  // header has been read off before, so it is not counted.
  std::map<std::string, int> rowsOf;
  while (std::getline(csv, line)) ++rowsOf[line.substr(0, line.find(','))];
  EXPECT_EQ(rowsOf["1"], 1501);  // 1,500 random particles a galaxy and the core
  EXPECT_EQ(rowsOf["2"], 1501);
}

// On a terminal (script(1) gives it one) a progress line, rewritten in place.
TEST(BatchProgram, AProgressLineOnATerminal) {
  Folder folder;
  folder.Example("PROGRADE.SIM");
  // script runs the command on a pseudo-terminal: -e hands back the command's own status, -q drops
  // script's messages, and /dev/null takes the typescript. The run is far longer than Short's 30
  // steps, so that there is progress to show.
  const auto result = RunShell("script -qec '" + batch_test::ProgramPath() +
                                   " render PROGRADE.SIM --set steps=1600 --particles 20000' /dev/null",
                               folder.Dir());
  ASSERT_EQ(result.Status, 0) << result.Err;
  // The terminal carries the program's standard error too, so the progress line turns up in
  // script's standard output. The carriage return goes back to the start of the line and the
  // escape sequence clears it before the new text.
  EXPECT_NE(result.Out.find("\r\033[Kstep "), std::string::npos) << result.Out;
  EXPECT_NE(result.Out.find("/1600"), std::string::npos) << result.Out;
  EXPECT_NE(result.Out.find(" s left"), std::string::npos) << result.Out;
}

// The fields that ffprobe reported, by name. A missing field reads as an empty string, so a
// comparison with it fails as an ordinary mismatch; the lookup is const and adds no entry, unlike
// std::map's own operator[].
struct Probe {
  std::map<std::string, std::string> Values;
  std::string operator[](const std::string& key) const {
    const auto found = Values.find(key);
    return found == Values.end() ? "" : found->second;
  }
};

// Runs ffprobe on the film's first video stream and gathers its key=value lines. With
// -count_frames it decodes the stream, so nb_read_frames is a count of real frames and not a
// figure from the header. The film's name goes into the shell command unquoted and must hold no
// spaces or shell characters.
Probe FfProbe(const Folder& folder, const std::string& film) {
  const auto result = RunShell(
      "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
      "stream=codec_name,profile,pix_fmt,width,height,color_space,color_range,nb_read_frames"
      ":format=duration,format_name -of default=nw=1 " +
          film,
      folder.Dir());
  EXPECT_EQ(result.Status, 0) << result.Err;
  Probe probe;
  std::istringstream lines(result.Out);
  for (std::string line; std::getline(lines, line);) {
    const size_t equals = line.find('=');
    // Splits at the first equals sign, so a value may hold further ones; a line without any is
    // passed over.
    if (equals != std::string::npos) probe.Values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return probe;
}

TEST(BatchProgram, FilmsThatABrowserPlays) {
  Folder folder;
  folder.Example("PROGRADE.SIM");
  // MP4 at the screen's size with a colour for every pixel (4:4:4, which a
  // browser plays: tests/web/film_playback.test.js); the MP4 for any player
  // and WebM at twice the size, each screen pixel a 2x2 block, 4:2:0 in
  // H.264's High profile, which hardware decoders take.
  struct Case {
    // The expected values are text, as ffprobe prints them. An empty PixelFormat leaves out the
    // three pixel format and colour checks, as the GIF case does. Container needs to be just a
    // part of format_name, which lists several names for one container.
    const char* File;
    std::vector<std::string> Options;
    const char* Codec;
    const char* Profile;
    const char* PixelFormat;
    const char* Container;
    const char* Width;
    const char* Height;
  };
  for (const Case& c : {Case{"film.mp4", {}, "h264", "High 4:4:4 Predictive", "yuv444p", "mov,mp4", "640", "480"},
                        Case{"any.mp4", {"--any-player"}, "h264", "High", "yuv420p", "mov,mp4", "1280", "960"},
                        Case{"film.webm", {}, "vp9", "Profile 0", "yuv420p", "matroska,webm", "1280", "960"},
                        Case{"film.gif", {}, "gif", "unknown", "", "gif", "640", "480"}}) {
    // Without `--every` or `--pictures` a film takes a frame for each of Short's 30 steps, which
    // the frame count and the duration below rely on.
    const auto result =
        RunBatch(With(With({"render", "PROGRADE.SIM", "--movie", c.File}, c.Options), Short), folder.Dir());
    ASSERT_EQ(result.Status, 0) << result.Err;
    const Probe probe = FfProbe(folder, c.File);
    EXPECT_EQ(probe["codec_name"], c.Codec) << c.File;
    EXPECT_EQ(probe["profile"], c.Profile) << c.File;
    if (c.PixelFormat[0]) {
      EXPECT_EQ(probe["pix_fmt"], c.PixelFormat) << c.File;
      EXPECT_EQ(probe["color_space"], "smpte170m") << c.File;  // the matrix the colours were converted with
      EXPECT_EQ(probe["color_range"], "tv") << c.File;
    }
    EXPECT_EQ(probe["width"], c.Width) << c.File;
    EXPECT_EQ(probe["height"], c.Height) << c.File;
    EXPECT_EQ(probe["nb_read_frames"], "30") << c.File << ": a frame for every step";
    EXPECT_NE(probe["format_name"].find(c.Container), std::string::npos) << probe["format_name"];
    // Thirty frames at 25 a second last 1.2 seconds. The leading zero leaves a number such as
    // 1.200000 unchanged, and turns a missing duration into 0, which fails the comparison where
    // std::stod would throw on an empty string.
    EXPECT_NEAR(std::stod("0" + probe["duration"]), 30 / 25.0, 0.05) << c.File;
  }
  // The MP4's index before its data, so that a browser plays it while loading.
  for (const char* film : {"film.mp4", "any.mp4"}) {
    // An MP4 is made of named boxes: moov holds the index, mdat the frames. A film without moov
    // fails too, since find then returns npos, the largest size_t.
    const std::string mp4 = folder.Read(film);
    EXPECT_LT(mp4.find("moov"), mp4.find("mdat")) << film;
  }
  // A film alone writes no pictures; with --every the same frames go to both.
  const auto every = RunBatch(
      With({"render", "PROGRADE.SIM", "--movie", "few.mp4", "--every", "10", "--out", "few"}, Short), folder.Dir());
  ASSERT_EQ(every.Status, 0) << every.Err;
  // Steps 10, 20 and 30: three frames in the film and three pictures in `few`.
  EXPECT_EQ(FfProbe(folder, "few.mp4")["nb_read_frames"], "3");
  EXPECT_EQ(folder.Files("few").size(), 3u);
  // Looks in the working folder, where a render without `--out` puts its pictures: the film runs
  // in the loop above gave no `--out`, and must have left none there.
  EXPECT_FALSE(folder.Exists("PROGRADE-000030.png"));
}

TEST(BatchProgram, TheSameBitsOnAnyNumberOfThreads) {
  Folder folder;
  folder.Example("PROGRADE.SIM");
  // The thread count doubles as the output folder's name, so the three runs keep their files apart
  // and the loop below can compare 3 and 8 with 1.
  for (const char* threads : {"1", "3", "8"}) {
    const auto result = RunBatch(With({"render", "PROGRADE.SIM", "--integrator", "leapfrog", "--particles", "3000",
                                       "--threads", threads, "--snapshots", "30", "--out", threads},
                                      Short),
                                 folder.Dir());
    ASSERT_EQ(result.Status, 0) << result.Err;
  }
  for (const char* threads : {"3", "8"}) {
    // The files are compared as whole byte strings, snapshot and picture alike. EXPECT_TRUE around
    // == keeps a mismatch from printing their binary contents, as EXPECT_EQ would.
    EXPECT_TRUE(folder.Read("1/PROGRADE-000030.csv") == folder.Read(std::string(threads) + "/PROGRADE-000030.csv"))
        << threads << " threads";
    EXPECT_TRUE(folder.Read("1/PROGRADE-000030.png") == folder.Read(std::string(threads) + "/PROGRADE-000030.png"))
        << threads << " threads";
  }
}

// --quiet leaves standard error empty; --diagnostics writes the same figures
// as CSV: the leapfrog keeps the orbit's energy, the fates add up to 100%.
// The diagnosis' checks, the last columns of --diagnostics and survey.csv.
const std::string CheckColumns =
    "energy_change,angular_momentum_change,centre_drift_kpc,kept1_pct,captured1_pct,free1_pct,kept2_pct,"
    "captured2_pct,free2_pct";

TEST(BatchProgram, DiagnosticsOfARun) {
  Folder folder;
  folder.Example("PROGRADE.SIM");
  // 700 steps carry the run past the closest approach near step 630; a run as short as Short would
  // end long before it.
  const auto quiet = RunBatch({"render", "PROGRADE.SIM", "--set", "steps=700", "--integrator", "leapfrog", "--quiet",
                               "--diagnostics", "run.csv", "--out", "q"},
                              folder.Dir());
  ASSERT_EQ(quiet.Status, 0) << quiet.Err;
  EXPECT_EQ(quiet.Err, "");
  std::istringstream csv(folder.Read("run.csv"));
  std::string header, row;
  std::getline(csv, header);
  std::getline(csv, row);
  EXPECT_EQ(header, "pericentre_kpc,pericentre_myr,pericentre_step,final_separation_kpc," + CheckColumns);
  std::vector<double> values;
  std::istringstream fields(row);
  // The row in the header's order: 0 to 3 are the pericentre's distance, time and step and the
  // final separation, then come the nine of CheckColumns. So 4 is the energy change, 7 to 9 are
  // galaxy 1's three shares and 10 to 12 galaxy 2's.
  for (std::string field; std::getline(fields, field, ',');) values.push_back(std::stod(field));
  // An ASSERT, because the lines below index up to values[12] and must not run on a shorter row.
  ASSERT_EQ(values.size(), 13u) << row;
  EXPECT_NEAR(values[0], 4.148, 0.01);  // the orbit's pericentre, info's 4.146 kpc
  EXPECT_EQ(values[2], 630);            // info's step 631: the pericentre falls between the steps
  EXPECT_LT(values[5], 1e-5);           // angular momentum
  EXPECT_LT(values[6], 1e-3);           // the centre of mass stays put
  // Kept, captured and free share out all of a galaxy's particles, so the three percentages make
  // 100 but for a small tolerance.
  EXPECT_NEAR(values[7] + values[8] + values[9], 100, 0.02);
  EXPECT_NEAR(values[10] + values[11] + values[12], 100, 0.02);
}

TEST(BatchProgram, ASurveyThroughGnuParallelIsTheBuiltInSurvey) {
  Folder folder;
  folder.Example("PROGRADE.SIM");
  // Two masses by three angles make six runs. Both ways of running the survey start from this one
  // list, so they differ in nothing but how the runs are started.
  const std::vector<std::string> survey = {"survey", "PROGRADE.SIM",    "--vary", "mass2=0.5:1:2",
                                           "--vary", "angle-x2=0:90:3", "--set",  "steps=40"};
  const auto builtIn = RunBatch(With(survey, {"--out", "here", "--jobs", "3"}), folder.Dir());
  ASSERT_EQ(builtIn.Status, 0) << builtIn.Err;
  EXPECT_EQ(folder.Files("here"),
            (std::vector<std::string>{"PROGRADE-001.png", "PROGRADE-002.png", "PROGRADE-003.png", "PROGRADE-004.png",
                                      "PROGRADE-005.png", "PROGRADE-006.png", "sheet.png", "survey.csv"}));
  std::istringstream csv(folder.Read("here/survey.csv"));
  std::string header, first;
  std::getline(csv, header);
  std::getline(csv, first);
  EXPECT_EQ(header, "frame,mass2,angle-x2,pericentre_kpc,pericentre_myr,final_separation_kpc," + CheckColumns);
  // The first run takes the first value of both ranges, mass2 0.5 and angle 0. The expected text
  // is 23 characters long, which is where the row is cut; the measured figures after it are left
  // out.
  EXPECT_EQ(first.substr(0, 23), "PROGRADE-001.png,0.5,0,");

  // The second way has three stages: `--list-jobs` prints one command line a run, parallel works
  // through the lines, and `--collect` joins the pieces they leave into the survey.
  const auto jobs = RunBatch(With(survey, {"--out", "there", "--list-jobs"}), folder.Dir());
  ASSERT_EQ(jobs.Status, 0) << jobs.Err;
  folder.Write("jobs.txt", jobs.Out);
  // One line end for each of the six runs, and no other text on standard output, which parallel
  // would take for a job.
  EXPECT_EQ(std::count(jobs.Out.begin(), jobs.Out.end(), '\n'), 6);
  // Self-contained: the lines run from any folder.
  const auto parallel = RunShell("cd / && parallel --will-cite -j 3 < " + folder.Path("jobs.txt"), folder.Dir());
  // With three jobs at a time the runs may finish in any order; the comparison below shows that
  // the collected survey doesn't depend on it.
  ASSERT_EQ(parallel.Status, 0) << parallel.Err;
  const auto collect = RunBatch({"survey", "--collect", "there"}, folder.Dir());
  ASSERT_EQ(collect.Status, 0) << collect.Err;
  // Goes through the built-in survey's files, the six frames, sheet.png and survey.csv, and
  // compares their bytes. Files that `there` holds besides these are not looked at.
  for (const std::string& name : folder.Files("here"))
    EXPECT_TRUE(folder.Read("here/" + name) == folder.Read("there/" + name)) << name;
}

// The same final step is rendered as PCX and as PNG. Converted with `--screen-colours`, the PCX
// has to give the PNG's pixels again, which checks the PCX writer and the converter against the
// direct path.
TEST(BatchProgram, APcxOfTheProgramBackToPng) {
  Folder folder;
  folder.Example("PROGRADE.SIM");
  ASSERT_EQ(RunBatch(With({"render", "PROGRADE.SIM", "--format", "pcx"}, Short), folder.Dir()).Status, 0);
  ASSERT_EQ(RunBatch(With({"render", "PROGRADE.SIM"}, Short), folder.Dir()).Status, 0);
  const auto result = RunBatch({"convert", "PROGRADE-000030.pcx", "-o", "back.png", "--screen-colours"}, folder.Dir());
  ASSERT_EQ(result.Status, 0) << result.Err;
  const auto back = kd::batch::ReadPng(folder.Path("back.png"));
  const auto png = kd::batch::ReadPng(folder.Path("PROGRADE-000030.png"));
  ASSERT_EQ(back.Pixels.size(), png.Pixels.size());
  // All but the stamp, which only the PCX holds.
  size_t differing = 0;
  // A pixel's row is i / 640 and its column i % 640, so the stamp's area is rows 0 to 8 from
  // column 500 to the right edge. Outside it each unequal pixel adds one.
  for (size_t i = 0; i < png.Pixels.size(); ++i)
    differing += !(i / 640 <= 8 && i % 640 >= 500) && back.Pixels[i] != png.Pixels[i];
  EXPECT_EQ(differing, 0u);
  // In the file's own palette: the default output name.
  ASSERT_EQ(RunBatch({"convert", "PROGRADE-000030.pcx"}, folder.Dir()).Status, 0);
  // Without -o the output takes the input's name with .png, which here is the name of the rendered
  // PNG. The conversion replaces that file, so it has to come after the comparison above.
  EXPECT_EQ(kd::batch::ReadPng(folder.Path("PROGRADE-000030.png")).Width_px, 640);

  // A black-and-white PCX, as the menus save one when told to: two colours,
  // the drawn pixels apart from the rest.
  std::vector<uint8_t> pixels(640 * 480, 0);
  // A slanted line of 200 pixels, one a row: from row 100, column 50 to row 299, column 448, well
  // below the stamp. The colours run through 1 to 15 and skip 0, the background, so that each of
  // them counts as drawn.
  for (int i = 0; i < 200; ++i)
    pixels[static_cast<size_t>(100 + i) * 640 + 50 + 2 * i] = static_cast<uint8_t>(1 + i % 15);
  kd::batch::WriteMenuPcx(folder.Path("GREY.PCX"), kd::raster::IndexedFrame{pixels.data(), 640, 480}, true);
  ASSERT_EQ(RunBatch({"convert", "GREY.PCX"}, folder.Dir()).Status, 0);
  const auto bw = kd::batch::ReadPng(folder.Path("GREY.png"));
  ASSERT_EQ(bw.Pixels.size(), pixels.size());
  // The first pixel of the bottom row, which the line doesn't reach, gives the background colour;
  // the test need not know which colour that is.
  const uint32_t paper = bw.Pixels[640 * 479];
  size_t drawn = 0, wrong = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (i / 640 <= 8 && i % 640 >= 500) continue;  // the stamp
    drawn += pixels[i] != 0;
    // A pixel is wrong if it was drawn but shows the paper's colour, if it was blank but shows
    // another, or if it was drawn but differs from the line's first pixel at row 100, column 50.
    // With no wrong pixel, the picture has exactly two colours outside the stamp.
    wrong +=
        (pixels[i] != 0) != (bw.Pixels[i] != paper) || (pixels[i] != 0 && bw.Pixels[i] != bw.Pixels[100 * 640 + 50]);
  }
  // Makes sure that the loop saw the whole line, and that the stamp's area hid none of it.
  EXPECT_EQ(drawn, 200u);
  EXPECT_EQ(wrong, 0u);
}

// Reads a parameter file back through the engine's own decoder. The checks here are EXPECTs, so
// after a failure the caller still gets a set, and the test goes on. The zoom is decoded but
// dropped; a test that needs it has to decode the record itself.
kd::SimulationParameters ReadRecord(const Folder& folder, const std::string& name) {
  const std::string bytes = folder.Read(name);
  EXPECT_EQ(bytes.size(), 150u) << name;
  kd::ParameterFileRecord record{};
  // Copies no more than the file holds and no more than the record takes; after a short file the
  // rest of the record stays zero.
  std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());
  kd::SimulationParameters set = kd::DefaultParameters();
  float zoom = 0;
  EXPECT_TRUE(kd::DecodeParameterFile(record, set, zoom)) << name;
  return set;
}

// Covers the three kinds of orbit: eccentricity 1 is a parabola, 0.6 an ellipse and 1.5 a
// hyperbola. The written file is checked twice, by an integration of the two masses that is
// separate from the program, and by the program's own info.
TEST(BatchProgram, AnOrbitFileHasTheAskedPericentreAndEccentricity) {
  Folder folder;
  struct Case {
    std::vector<std::string> Args;
    double Mass1, Mass2, Pericentre_kpc, Eccentricity;
  };
  // The first case gives no options and so pins the defaults. In the second the ratio sets the
  // other mass, 0.4 * 0.25 = 0.1, and the separation of 20 has to stay within the ellipse's
  // apocentre, 6 * 1.6 / 0.4 = 24 kpc.
  const Case cases[] = {
      {{}, 0.25, 0.35, 10, 1},
      {{"--mass1", "0.4", "--ratio", "0.25", "--pericentre", "6", "--eccentricity", "0.6", "--separation", "20"},
       0.4,
       0.1,
       6,
       0.6},
      {{"--mass1", "1", "--mass2", "1", "--pericentre", "15", "--eccentricity", "1.5", "--separation", "80"},
       1,
       1,
       15,
       1.5},
  };
  for (const Case& c : cases) {
    const auto result = RunBatch(With({"orbit", "-o", "ORBIT.SIM"}, c.Args), folder.Dir());
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_TRUE(batch_test::IsOneLine(result.Out)) << result.Out;
    const kd::SimulationParameters set = ReadRecord(folder, "ORBIT.SIM");
    const kd::GalaxyParameters &a = set.Galaxy[1], &b = set.Galaxy[2];
    EXPECT_NEAR(a.Mass, c.Mass1, 1e-6);
    EXPECT_NEAR(b.Mass, c.Mass2, 1e-6);
    // The centre of mass at rest at the origin.
    EXPECT_NEAR(a.Mass * a.PositionX + b.Mass * b.PositionX, 0, 1e-5);
    EXPECT_NEAR(a.Mass * a.VelocityY + b.Mass * b.VelocityY, 0, 1e-7);
    // The two masses followed on their own from the file's values.
    const double d[3] = {double{b.PositionX} - a.PositionX, double{b.PositionY} - a.PositionY,
                         double{b.PositionZ} - a.PositionZ};
    // Galaxy 2 relative to galaxy 1, as with the positions. The differences are taken in double,
    // so that they add no single-precision rounding of their own.
    const double v[3] = {double{b.VelocityX} - a.VelocityX, double{b.VelocityY} - a.VelocityY,
                         double{b.VelocityZ} - a.VelocityZ};
    const two_body::Pericentre found = two_body::FindPericentre(d, v, a.Mass, b.Mass, 0.002);
    // The tolerance grows with the distance: for a pericentre of 10 kpc it is 0.001 kpc, for 6 kpc
    // 0.0006.
    EXPECT_NEAR(found.Distance, c.Pericentre_kpc, 1e-4 * c.Pericentre_kpc);
    EXPECT_NEAR(two_body::EccentricityAt(found, a.Mass, b.Mass), c.Eccentricity, 1e-3);
    // info reads the same orbit back.
    const auto info = RunBatch({"info", "ORBIT.SIM"}, folder.Dir());
    ASSERT_EQ(info.Status, 0) << info.Err;
    std::ostringstream pericentre;
    // A stream prints 10 as "10", the short form that the search in info's text needs;
    // std::to_string would give 10.000000.
    pericentre << "pericentre " << c.Pericentre_kpc << " kpc";
    EXPECT_NE(info.Out.find(pericentre.str()), std::string::npos) << info.Out;
  }
  // The discs' spin axes: tilted about the line of nodes, or turned around;
  // the rest as --set says, the zoom too.
  ASSERT_EQ(RunBatch({"orbit", "-o", "TILT.SIM", "--incl1", "90", "--node1", "90", "--retrograde2", "--set", "zoom=2",
                      "--set", "steps=500"},
                     folder.Dir())
                .Status,
            0);
  // Decoded here and not through ReadRecord, since that one keeps the zoom to itself.
  const std::string bytes = folder.Read("TILT.SIM");
  kd::ParameterFileRecord tiltRecord{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), tiltRecord.size()), tiltRecord.begin());
  kd::SimulationParameters decoded = kd::DefaultParameters();
  float zoom = 0;
  ASSERT_TRUE(kd::DecodeParameterFile(tiltRecord, decoded, zoom));
  EXPECT_EQ(zoom, 2.0f);
  EXPECT_EQ(decoded.NumberOfSteps, 500);
  const kd::SimulationParameters tilted = ReadRecord(folder, "TILT.SIM");
  double axis[3];
  kd::DiscSpinAxis(tilted.Galaxy[1], axis);
  // With the node at 90 degrees the disc tilts about the y axis, and an inclination of 90 degrees
  // then brings the spin axis from z to x.
  EXPECT_NEAR(axis[0], 1, 1e-6);
  kd::DiscSpinAxis(tilted.Galaxy[2], axis);
  // Galaxy 2 has no tilt of its own here, so turning it around points its axis straight down z.
  EXPECT_NEAR(axis[2], -1, 1e-6);
}

TEST(BatchProgram, InfoInPhysicalUnits) {
  Folder folder;
  folder.Example("PROGRADE.SIM");
  const auto info = RunBatch({"info", "PROGRADE.SIM"}, folder.Dir());
  ASSERT_EQ(info.Status, 0) << info.Err;
  // The figures hang together: 1600 steps of 0.456 million years are 729.6, and 287.4 / 0.456 is
  // about 630.3, so step 631 is the first to end after the pericentre.
  for (const char* shown :
       {"mass 0.25 = 8.55425e+10 MSun", "velocity 77.202, 0, 0 km/s", "1600 steps of 0.4 = 0.456 million years",
        "729.6 million years in all", "unbound (hyperbolic)", "pericentre 4.146 kpc",
        "the pericentre in 287.4 million years (step 631)"})
    EXPECT_NE(info.Out.find(shown), std::string::npos) << shown << " in:\n" << info.Out;
}

TEST(BatchProgram, LargerPicturesAndDensityKeepTheView) {
  Folder folder;
  folder.Example("PROGRADE.SIM");
  struct Case {
    std::vector<std::string> Args;
    int Width, Height;
  };
  // As with the frames, a case's place names its folder: the check after the loop opens size2, the
  // picture that follows galaxy 1, so that case has to stay third.
  const Case cases[] = {
      {{"--size", "1280x960"}, 1280, 960},
      {{"--size", "1920x1080", "--style", "density", "--particles", "20000"}, 1920, 1080},
      {{"--style", "density", "--follow", "1"}, 640, 480},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string out = "size" + std::to_string(n++);
    const auto result = RunBatch(With(With({"render", "PROGRADE.SIM", "--out", out}, Short), c.Args), folder.Dir());
    ASSERT_EQ(result.Status, 0) << result.Err;
    const auto png = kd::batch::ReadPng(folder.Path(out + "/PROGRADE-000030.png"));
    EXPECT_EQ(png.Width_px, c.Width);
    EXPECT_EQ(png.Height_px, c.Height);
  }
  // A density picture that follows galaxy 1 has its disc about the middle.
  const auto followed = kd::batch::ReadPng(folder.Path("size2/PROGRADE-000030.png"));
  // The centre of galaxy 1's light: the mean pixel position, weighted by brightness.
  double sumX = 0, sumY = 0, weight = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint32_t p = followed.Pixels[y * 640 + x];
      // The weight is the sum of the red, green and blue bytes, so dense bright parts count for
      // more and black pixels for nothing.
      const double w = ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255);
      // Galaxy 1 of PROGRADE is yellow, galaxy 2 light cyan: more red than blue.
      if (((p >> 16) & 255) > (p & 255)) sumX += w * x, sumY += w * y, weight += w;
    }
  // Stops the test before the divisions below if no pixel passed the colour test.
  ASSERT_GT(weight, 0);
  // The middle of a 640x480 picture is 320, 240; twenty pixels either way leave room for the
  // disc's uneven shape.
  EXPECT_NEAR(sumX / weight, 320, 20);
  EXPECT_NEAR(sumY / weight, 240, 20);
}

// The status tells two kinds of failure apart: 1 when a file or folder can't be read, written or
// used, 2 when the command line itself is wrong.
TEST(BatchProgram, BadInputEndsInOneLineAndAStatus) {
  Folder folder;
  folder.Example("PROGRADE.SIM");
  // A parameter file is 150 bytes. SHORT.SIM stops at 100, LONG.SIM has one byte too many, and
  // HEAVY.SIM has the right form but holds a mass out of range, so each is refused for a reason of
  // its own.
  folder.Write("SHORT.SIM", std::string(100, '\0'));
  kd::SimulationParameters heavy = kd::DefaultParameters();
  heavy.Galaxy[1].Mass = 5000;  // beyond what the menus read
  const auto record = kd::EncodeParameterFile(heavy, 1.0f);
  folder.Write("HEAVY.SIM", std::string(record.begin(), record.end()));
  folder.Write("LONG.SIM", folder.Read("PROGRADE.SIM") + "x");
  folder.Write("NOT.PCX", "hello");
  RunShell("mkdir empty", folder.Dir());
  struct Case {
    std::vector<std::string> Args;
    int Status;
    std::string Message;
  };
  // Some messages show a derived value. For pericentre 1e299 and separation 1e300 on a parabola,
  // the cosine of the angle from pericentre is 2 * 0.1 - 1 = -0.8, so the galaxies are 0.8e300
  // apart along x. With the default masses galaxy 1 takes 0.35 / 0.6 of that, 4.667e+299. Rows
  // under /proc rely on Linux letting nobody create files there.
  const Case cases[] = {
      {{"render", "NOPE.SIM"}, 1, "Error reading NOPE.SIM"},
      {{"render", "SHORT.SIM"}, 1, "Error reading SHORT.SIM"},
      {{"render", "LONG.SIM"}, 1, "Error reading LONG.SIM"},
      {{"render", "HEAVY.SIM"}, 1, "Error reading HEAVY.SIM"},
      {{"render", "."}, 1, "Error reading ."},
      {{"info", "SHORT.SIM"}, 1, "Error reading SHORT.SIM"},
      {{"survey", "NOPE.SIM", "--vary", "mass1=1:2:2"}, 1, "Error reading NOPE.SIM"},
      {{"render", "PROGRADE.SIM", "--out", "PROGRADE.SIM"}, 1, "cannot make the folder PROGRADE.SIM"},
      {{"render", "PROGRADE.SIM", "--out", "/proc/kosmodyn"}, 1, "cannot make the folder /proc/kosmodyn"},
      {{"render", "PROGRADE.SIM", "--set", "weight=2"}, 2, "unknown parameter \"weight\""},
      {{"render", "PROGRADE.SIM", "--set", "steps=x"}, 2, "steps: \"x\" is not an integer"},
      {{"survey", "PROGRADE.SIM", "--vary", "mass1=1:2:0"}, 2, "COUNT must be 1..1000"},
      {{"survey", "PROGRADE.SIM", "--vary", "mass1=1:2:-3"}, 2, "COUNT must be 1..1000"},
      {{"survey", "PROGRADE.SIM", "--vary", "heft=1:2:3"}, 2, "unknown parameter 'heft'"},
      {{"survey", "PROGRADE.SIM"}, 2, "give --vary once or twice"},
      {{"survey", "PROGRADE.SIM", "--vary", "mass1=1:2:2", "--vary", "mass1=1:2:2"}, 2, "--vary mass1 twice"},
      {{"survey", "PROGRADE.SIM", "--vary", "mass1=1:2:2", "--run", "3"}, 2, "--run 3 beyond the 2 runs"},
      {{"survey", "--collect", "empty"}, 1, "no survey pieces"},
      {{"render", "PROGRADE.SIM", "--size", "0x480"}, 2, "each side must be 1..16384"},
      {{"render", "PROGRADE.SIM", "--size", "16385x480"}, 2, "each side must be 1..16384"},
      {{"render", "PROGRADE.SIM", "--size", "big"}, 2, "is not WIDTHxHEIGHT"},
      {{"render", "PROGRADE.SIM", "--particles", "4000001"},
       2,
       "--particles: '4000001' is not a whole number in 9..4000000"},
      {{"render", "PROGRADE.SIM", "--every", "0"}, 2, "--every"},
      {{"render", "PROGRADE.SIM", "--every", "2", "--pictures", "2"}, 2, "excludes"},
      {{"render", "PROGRADE.SIM", "--movie", "film.avi"}, 2, "must end in .mp4, .webm or .gif"},
      {{"render", "PROGRADE.SIM", "--any-player"}, 2, "--any-player needs --movie FILE.mp4"},
      {{"render", "PROGRADE.SIM", "--any-player", "--movie", "film.webm"},
       2,
       "--any-player makes an MP4, not 'film.webm'"},
      {{"render", "PROGRADE.SIM", "--any-player", "--movie", "film.gif"},
       2,
       "--any-player makes an MP4, not 'film.gif'"},
      {{"render", "PROGRADE.SIM", "--format", "gif"}, 2, "png or pcx"},
      {{"render", "PROGRADE.SIM", "--follow", "3"}, 2, "is not 1, 2 or centre"},
      {{"render", "PROGRADE.SIM", "--integrator", "rk4"}, 2, "classic, leapfrog or adaptive"},
      {{"render", "PROGRADE.SIM", "--threads", "0"}, 2, "--threads"},
      {{"convert", "NOT.PCX"}, 1, "NOT.PCX: not a PCX picture"},
      {{"convert", "NOPE.PCX"}, 1, "cannot read NOPE.PCX"},
      {{"render"}, 2, "file is required"},
      {{"orbit", "-o", "O.SIM", "--eccentricity", "-0.5"}, 2, "the eccentricity must be 0 or more"},
      {{"orbit", "-o", "O.SIM", "--pericentre", "20", "--separation", "10"}, 2, "at least the pericentre"},
      {{"orbit", "-o", "O.SIM", "--eccentricity", "0.2", "--separation", "60"},
       2,
       "beyond the bound orbit's apocentre"},
      {{"orbit", "-o", "O.SIM", "--mass1", "5", "--mass2", "5", "--pericentre", "0.1", "--separation", "1"},
       2,
       "velocity-x1 would be -3, beyond the menus' -1..1"},
      {{"orbit", "-o", "O.SIM", "--radius1", "40"}, 2, "radius1 would be 40, beyond the menus' 4..15"},
      {{"orbit", "-o", "O.SIM", "--mass1", "1e300"}, 2, "mass1 would be 1e+300, beyond the menus' 0.001..5"},
      {{"orbit", "-o", "O.SIM", "--pericentre", "1e299", "--separation", "1e300"},
       2,
       "position-x1 would be 4.667e+299"},
      {{"orbit", "-o", "O.SIM", "--set", "epsilon-galaxy=3"},
       2,
       "epsilon-galaxy would be 3, beyond the menus' 0.001..1"},
      {{"orbit", "-o", "O.SIM", "--mass2", "1", "--ratio", "2"}, 2, "excludes"},
      {{"orbit", "-o", "/proc/O.SIM"}, 1, "cannot write /proc/O.SIM"},
      {{"paint"}, 2, "subcommand"},
  };
  for (const Case& c : cases) {
    const auto result = RunBatch(c.Args, folder.Dir());
    std::string shown;
    for (const auto& a : c.Args) shown += a + " ";
    EXPECT_EQ(result.Status, c.Status) << shown << result.Err;
    EXPECT_TRUE(batch_test::IsOneLine(result.Err)) << shown << ": '" << result.Err << "'";
    // Message is a part of the expected line, so a case pins the wording that matters and leaves
    // the rest free.
    EXPECT_NE(result.Err.find(c.Message), std::string::npos) << shown << ": '" << result.Err << "'";
  }
  // Nothing was written by any of them.
  EXPECT_EQ(folder.Files(),
            (std::vector<std::string>{"HEAVY.SIM", "LONG.SIM", "NOT.PCX", "PROGRADE.SIM", "SHORT.SIM", "empty"}));
}

// A disk that fills up: the shell's file size limit makes every write past
// it fail as a full disk does (the signal ignored, as a full disk sends none).
TEST(BatchProgram, AFullDiskLeavesNoFileThatLooksComplete) {
  Folder folder;
  folder.Example("PROGRADE.SIM");
  // Room for the small final PNG (about 3 KB) but not for the file named.
  struct Case {
    // Args are the options under test, Named the file that the error must name, and Blocks the
    // limit handed to `ulimit -f`, chosen for each case so that the named file outgrows it.
    std::string Args, Named, Blocks;
  };
  const Case cases[] = {
      {"--format pcx", "PROGRADE-000030.pcx", "4"},     {"--size 640x480 --every 30", "PROGRADE-000030.png", "2"},
      {"--snapshots 30", "PROGRADE-000000.csv", "40"},  {"--movie full/film.mp4", "full/film.mp4", "40"},
      {"--movie full/film.gif", "full/film.gif", "40"},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case, so that the listing at the end shows just what this run left
    // behind.
    RunShell("rm -rf full && mkdir full", folder.Dir());
    // An ignored signal stays ignored across exec, so a write past the limit comes back to the
    // program as an error and doesn't kill it. exec puts the program in the shell's place, which
    // makes the status its own.
    const auto result = RunShell("trap '' XFSZ; ulimit -f " + c.Blocks + "; exec " + batch_test::ProgramPath() +
                                     " render PROGRADE.SIM --set steps=30 --out full " + c.Args,
                                 folder.Dir());
    EXPECT_EQ(result.Status, 1) << c.Args << result.Err;
    EXPECT_TRUE(batch_test::IsOneLine(result.Err)) << c.Args << ": " << result.Err;
    // The films carry the folder in their name because `--movie` takes a path; the pictures and
    // snapshots get it from `--out`, so it is added here.
    const std::string named = c.Named.rfind("full/", 0) == 0 ? c.Named : "full/" + c.Named;
    EXPECT_NE(result.Err.find("cannot write " + named), std::string::npos) << c.Args << ": " << result.Err;
    // Neither the file nor a temporary one beside it; the small frame may be whole.
    for (const std::string& name : folder.Files("full"))
      EXPECT_TRUE(name != "film.mp4" && name != "film.gif" && "full/" + name != named &&
                  name.rfind("PROGRADE-", 0) == 0 && name.size() == std::string("PROGRADE-000030.png").size())
          << c.Args << " left " << name;
  }
}

}  // namespace
