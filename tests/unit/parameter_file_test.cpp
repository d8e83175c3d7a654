// The 150-byte parameter file: its layout, its tests, and the names of the
// command line and of the file list.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <set>

#include "current_folder.h"
#include "app/files/command_line.h"
#include "app/files/parameter_dialogs.h"
#include "app/files/parameter_file.h"
#include "app/session.h"
#include "app/pictures/parametering.h"
#include "engine/parameters.h"
#include "ui/dialogs.h"
#include "engine/view.h"
#include "platform/replacing_file.h"

namespace kd {
namespace {

// The record is a plain byte array, so values go in and out through memcpy, which needs no
// alignment and breaks no aliasing rule. The bytes are in the host's own order. Nothing checks the
// offset: it must leave four bytes for a real and two for an integer inside the 150.
void PutReal(ParameterFileRecord& r, int offset, float value) { std::memcpy(&r[offset], &value, 4); }
void PutInt(ParameterFileRecord& r, int offset, int16_t value) { std::memcpy(&r[offset], &value, 2); }
// The two bytes are read as a signed integer, so ff ff comes back as -1 and not as 65535.
int16_t GetInt(const ParameterFileRecord& r, int offset) {
  int16_t v;
  std::memcpy(&v, &r[offset], 2);
  return v;
}
float GetReal(const ParameterFileRecord& r, int offset) {
  float v;
  std::memcpy(&v, &r[offset], 4);
  return v;
}

// Builds a set whose stored fields differ from one another, so that two swapped fields show up.
// Real i becomes 0.125 * i - 1, for example -0.875 for i = 1 and 1.375 for i = 19; multiples of
// 1/8 are exact in a float, so the tests may compare with ==.
SimulationParameters Unusual() {
  SimulationParameters p = DefaultParameters();
  for (int i = 1; i <= ParameterCount; ++i) ParameterValue(p, i) = 0.125f * i - 1.0f;
  p.Step = 0.37f;
  p.Galaxy[1].Color = 12;
  p.Galaxy[2].Color = 3;
  p.NumberOfSteps = 777;
  p.AngleOfRotation = 33;
  p.Galaxy[2].NumberOfRings = 5;
  p.Galaxy[1].NumberOfRings = 6;
  p.Galaxy[2].ParticlesInnerRing = 7;
  p.Galaxy[1].ParticlesInnerRing = 8;
  p.Galaxy[2].ParticlesRandom = 900;
  p.Galaxy[1].ParticlesRandom = 1000;
  p.DisplayOfParticles = DisplayMode::Tails;
  p.Distribution = DistributionKind::Rings;
  p.ShownPlane = Plane::ZX;
  p.DistanceOfObserver = ObserverDistance::Small;
  return p;
}

// Pins the absolute offsets, which a round trip alone can't do: an encoder and a decoder that were
// wrong in the same way would still agree. Each galaxy takes 11 reals of 4 bytes, hence the step
// of 44 from Galaxy 2 to Galaxy 1 and on to the epsilons at 88.
TEST(ParameterFile, LayoutOfTheRecord) {
  const SimulationParameters p = Unusual();
  const ParameterFileRecord r = EncodeParameterFile(p, 2.5f);
  EXPECT_EQ(GetReal(r, 0), p.Galaxy[2].Mass);  // Galaxy 2 comes first
  EXPECT_EQ(GetReal(r, 44), p.Galaxy[1].Mass);
  EXPECT_EQ(GetReal(r, 88), p.EpsilonParticle);
  EXPECT_EQ(GetReal(r, 92), p.EpsilonGalaxy);
  EXPECT_EQ(GetReal(r, 96), 0.37f);
  EXPECT_EQ(GetReal(r, 100), 2.5f);
  for (int offset = 104; offset < 120; offset += 4) EXPECT_EQ(GetReal(r, offset), 1.0f);
  // Both colours share one integer, Galaxy 1 in the upper part and Galaxy 2 in the low four bits:
  // 12 * 16 + 3 = 195.
  EXPECT_EQ(GetInt(r, 120), 12 * 16 + 3);
  // The eight integers stand in file order, from offset 122 to 136; within each pair Galaxy 2
  // again precedes Galaxy 1.
  const int16_t counts[] = {777, 33, 5, 6, 7, 8, 900, 1000};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(GetInt(r, 122 + 2 * i), counts[i]) << "offset " << 122 + 2 * i;
  // Bit 0 is set for tails, bit 1 for the random distribution, and the plane is a number from bit
  // 2 up: 1 for XY, 3 for ZX. Here that gives 1 + 0 + 12 = 13; the default set below gives 0 + 2 +
  // 4 = 6.
  EXPECT_EQ(GetInt(r, 138), 1 | 0 | (3 << 2));  // tails, rings, ZX
  EXPECT_EQ(GetInt(r, 140), 0);                 // small distance
  for (int offset = 142; offset < 150; offset += 2) EXPECT_EQ(GetInt(r, offset), 1);
  EXPECT_EQ(GetInt(EncodeParameterFile(DefaultParameters(), 1.0f), 138), 2 | 4);  // points, random, XY
  EXPECT_EQ(GetInt(EncodeParameterFile(DefaultParameters(), 1.0f), 140), 1);      // great distance
}

TEST(ParameterFile, RoundTripGivesBackEveryFieldAndSwitchesOffSequences) {
  const SimulationParameters saved = Unusual();
  SimulationParameters loaded = DefaultParameters();
  // Both switches start on, so finding them off afterwards proves that decoding cleared them.
  loaded.GenerateSequence = true;
  loaded.DoParametering = true;
  float zoom = 1.0f;
  ASSERT_TRUE(DecodeParameterFile(EncodeParameterFile(saved, 3.25f), loaded, zoom));
  EXPECT_EQ(zoom, 3.25f);
  // Comparing the encoded records checks all stored fields at once, without an equality operator
  // on the parameter struct. The two switches are checked separately below.
  EXPECT_EQ(EncodeParameterFile(loaded, zoom), EncodeParameterFile(saved, 3.25f));
  EXPECT_FALSE(loaded.GenerateSequence);
  EXPECT_FALSE(loaded.DoParametering);
}

TEST(ParameterFile, RangeTests) {
  struct Case {
    const char* what;
    int offset;
    bool real;
    double value;
    bool accepted;
  } cases[] = {
      {"real at 1000", 0, true, 1000.0, true},
      {"real at -1000", 40, true, -1000.0, true},
      {"real just above 1000", 4, true, 1000.0001, false},
      {"epsilon below -1000", 92, true, -1000.5, false},
      {"real not a number", 8, true, std::numeric_limits<double>::quiet_NaN(), false},
      {"real infinite", 12, true, std::numeric_limits<double>::infinity(), false},
      {"mass 0 (screens forbid it, the file does not)", 44, true, 0.0, true},
      {"step 5000, never range-tested", 96, true, 5000.0, true},
      {"step not a number: a damaged file", 96, true, std::numeric_limits<double>::quiet_NaN(), false},
      {"zoom infinite: a damaged file", 100, true, std::numeric_limits<double>::infinity(), false},
      {"reserved real is ignored", 108, true, std::numeric_limits<double>::quiet_NaN(), true},
      {"int at 30000", 122, false, 30000, true},
      {"int at 0", 136, false, 0, true},
      {"int above 30000", 134, false, 30001, false},
      {"int below 0", 140, false, -1, false},
      {"reserved int is ignored", 142, false, -5, true},
  };
  for (const Case& c : cases) {
    // Each case starts from an acceptable record and damages one value only, so the verdict
    // belongs to that value.
    ParameterFileRecord r = EncodeParameterFile(DefaultParameters(), 1.0f);
    // The cast to float keeps 1000.0001 above the limit: floats near 1000 are about 0.00006 apart,
    // so it becomes roughly 1000.00012.
    if (c.real) PutReal(r, c.offset, static_cast<float>(c.value));
    else PutInt(r, c.offset, static_cast<int16_t>(c.value));
    SimulationParameters set = DefaultParameters();
    const SimulationParameters before = set;
    // The record holds zoom 1.0, so a decoder that stored the zoom before finding the bad value
    // would show as a change from 1.5.
    float zoom = 1.5f;
    EXPECT_EQ(DecodeParameterFile(r, set, zoom), c.accepted) << c.what;
    if (!c.accepted) {
      EXPECT_EQ(EncodeParameterFile(set, zoom), EncodeParameterFile(before, 1.5f)) << c.what << ": changed";
    }
  }
}

TEST(ParameterFile, PlaneBitsZeroKeepTheShownPlaneAndOddValuesStayDrawable) {
  ParameterFileRecord r = EncodeParameterFile(DefaultParameters(), 1.0f);
  PutInt(r, 138, 3);      // tails, random, plane bits 0
  // 30000 splits into 1875 * 16 + 0, so Galaxy 2 gets colour 0, while the 1875 left for Galaxy 1
  // has to be cut down to a colour of at most 15.
  PutInt(r, 120, 30000);  // colours beyond 255
  PutReal(r, 100, 500.0f);
  SimulationParameters set = DefaultParameters();
  // The plane starts away from the default XY; otherwise keeping it and resetting it would look
  // the same.
  set.ShownPlane = Plane::YZ;
  float zoom = 1.0f;
  ASSERT_TRUE(DecodeParameterFile(r, set, zoom));
  EXPECT_EQ(set.ShownPlane, Plane::YZ);
  EXPECT_EQ(set.DisplayOfParticles, DisplayMode::Tails);
  EXPECT_EQ(set.Galaxy[2].Color, 30000 % 16);
  EXPECT_LE(set.Galaxy[1].Color, 15);
  EXPECT_EQ(zoom, 100.0f);  // brought into the zoom's limits
}

// A three-letter extension is kept, and a name without one gets .SIM. A two-letter extension
// doesn't count, so TEST.SI gets .SIM added, yet the bare .SI stays as it is.
TEST(ParameterFile, CommandLineNames) {
  const struct {
    const char* given;
    const char* read;
  } cases[] = {{"TEST", "TEST.SIM"},     {"TEST.DAT", "TEST.DAT"}, {"TEST.SI", "TEST.SI.SIM"},
               {"dir/ab", "dir/ab.SIM"}, {".SI", ".SI"},           {"A", "A.SIM"}};
  for (const auto& c : cases) EXPECT_EQ(CommandLineFileName(c.given), c.read) << c.given;
}

TEST(ParameterFile, DisplayFormFillsTheNameToEightCharacters) {
  EXPECT_EQ(DisplayFormOfName("AB.SIM"), "AB      .SIM");
  EXPECT_EQ(DisplayFormOfName("ABCDEFGH.SIM"), "ABCDEFGH.SIM");
}

// A fresh current folder for the reading and writing path.
class ParameterFileOnDisk : public ::testing::Test {
 protected:
  // The session is global and outlives a test, so its parameters and zoom are put back both before
  // and after. The cancel flag is not, which is why tests that look at it set it first.
  void SetUp() override {
    folder_.emplace();
    session.Parameters = DefaultParameters();
    session.Sim.View.Zoom = 1.0f;
  }
  void TearDown() override {
    folder_.reset();
    session.Parameters = DefaultParameters();
    session.Sim.View.Zoom = 1.0f;
  }
  static void WriteBytes(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the next call opens it.
    std::ofstream(name, std::ios::binary) << bytes;
  }
  std::optional<test::CurrentFolder> folder_;
};

TEST_F(ParameterFileOnDisk, ReadAppliesTheFileAndSwitchesOffSeriesAndSequences) {
  const SimulationParameters saved = Unusual();
  const ParameterFileRecord record = EncodeParameterFile(saved, 0.5f);
  WriteBytes("low.sim", std::string(record.begin(), record.end()));
  session.Parameters.GenerateSequence = true;
  session.Parameters.DoParametering = true;
  session.Parameters.ParameteringIndex = 19;  // Galaxy 1's outer radius
  // Raised beforehand, so that a successful read has to clear it.
  Kit().CancelFlag = true;
  ASSERT_TRUE(ReadParameterFile("LOW.SIM"));  // the listed name finds the lower-case file
  EXPECT_FALSE(Kit().CancelFlag);
  EXPECT_EQ(EncodeParameterFile(session.Parameters, session.Sim.View.Zoom), record);
  EXPECT_FALSE(session.Parameters.GenerateSequence);
  EXPECT_FALSE(session.Parameters.DoParametering);
  // The read also refreshes the series' first value from the loaded set: index 19 holds 0.125 * 19
  // - 1 = 1.375.
  EXPECT_EQ(session.ParameteringValues[1], saved.Galaxy[1].OuterRadius);
}

TEST_F(ParameterFileOnDisk, RejectedFilesChangeNothing) {
  const ParameterFileRecord good = EncodeParameterFile(Unusual(), 0.5f);
  const std::string bytes(good.begin(), good.end());
  WriteBytes("SHORT.SIM", bytes.substr(0, 149));
  WriteBytes("LONG.SIM", bytes + '\0');
  std::filesystem::create_directory("DIR.SIM");
  const ParameterFileRecord before = EncodeParameterFile(session.Parameters, session.Sim.View.Zoom);
  for (const char* name : {"SHORT.SIM", "LONG.SIM", "DIR.SIM", "MISSING.SIM"}) {
    // Cleared for each name; a flag left up by the previous failure would hide a missing one.
    Kit().CancelFlag = false;
    EXPECT_FALSE(ReadParameterFile(name)) << name;
    EXPECT_TRUE(Kit().CancelFlag) << name;
    EXPECT_EQ(EncodeParameterFile(session.Parameters, session.Sim.View.Zoom), before) << name;
  }
}

TEST_F(ParameterFileOnDisk, WriteReplacesAFileAndFailsOnAFolder) {
  // The old file is longer than a record, so bytes left over from it would show in the comparison.
  WriteBytes("AB.SIM", std::string(300, 'x'));
  session.Parameters = Unusual();
  session.Sim.View.Zoom = 2.0f;
  ASSERT_TRUE(WriteParameterFile("AB.SIM"));
  std::ifstream in("AB.SIM", std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const ParameterFileRecord expected = EncodeParameterFile(Unusual(), 2.0f);
  EXPECT_EQ(written, std::string(expected.begin(), expected.end()));
  std::filesystem::create_directory("CD.SIM");
  EXPECT_FALSE(WriteParameterFile("CD.SIM"));
}

// Stands in for the write call and fails as a full disk does: -1 with errno set to ENOSPC.
ssize_t FullDisk(int, const void*, size_t) {
  errno = ENOSPC;
  return -1;
}

std::string Contents(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lists everything in the current folder, so a forgotten temporary file shows up whatever its
// name.
std::set<std::string> FolderEntries() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename().string());
  return names;
}

TEST_F(ParameterFileOnDisk, FailedWriteKeepsTheOldSetAndLeavesNoNewFile) {
  const ParameterFileRecord old = EncodeParameterFile(Unusual(), 0.5f);
  WriteBytes("z.sim", std::string(old.begin(), old.end()));
  session.Parameters = DefaultParameters();
  // The replaced call holds for the whole process. Only EXPECT checks stand between here and the
  // reset, because a failing ASSERT would return early and leave later tests with a full disk.
  SetReplacingFileWriteCall(&FullDisk);
  EXPECT_FALSE(WriteParameterFile("Z.SIM"));
  EXPECT_FALSE(WriteParameterFile("NEW.SIM"));
  SetReplacingFileWriteCall(nullptr);
  EXPECT_EQ(Contents("z.sim"), std::string(old.begin(), old.end()));
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"z.sim"}));

  // Once the disk takes bytes again, the save goes to the file the list showed.
  ASSERT_TRUE(WriteParameterFile("Z.SIM"));
  const ParameterFileRecord now = EncodeParameterFile(session.Parameters, session.Sim.View.Zoom);
  EXPECT_EQ(Contents("z.sim"), std::string(now.begin(), now.end()));
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"z.sim"}));
}

TEST_F(ParameterFileOnDisk, SaveUnderADanglingLinkStaysInTheFolder) {
  std::filesystem::create_directory("outside");
  std::filesystem::create_symlink("outside/target.sim", "DANGLE.SIM");
  ASSERT_TRUE(WriteParameterFile("DANGLE.SIM"));
  // symlink_status looks at the entry itself without following it, so this shows that the link was
  // replaced by a real file.
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status("DANGLE.SIM")));
  EXPECT_EQ(Contents("DANGLE.SIM").size(), static_cast<size_t>(ParameterFileSize));
  EXPECT_TRUE(std::filesystem::is_empty("outside"));
}

TEST_F(ParameterFileOnDisk, FifoIsRefusedAtOnceAndTwinsReadTheirOwnFile) {
  ASSERT_EQ(mkfifo("P.SIM", 0644), 0);
  const ParameterFileRecord upper = EncodeParameterFile(Unusual(), 0.5f);
  const ParameterFileRecord lower = EncodeParameterFile(DefaultParameters(), 2.0f);
  WriteBytes("TWIN.SIM", std::string(upper.begin(), upper.end()));
  WriteBytes("twin.sim", std::string(lower.begin(), lower.end()));
  // If the read blocks, SIGALRM ends the process after ten seconds instead of hanging the run;
  // alarm(0) below cancels it.
  alarm(10);  // a FIFO without a writer used to block open() for good
  Kit().CancelFlag = false;
  EXPECT_FALSE(ReadParameterFile("P.SIM"));
  EXPECT_TRUE(Kit().CancelFlag);
  alarm(0);
  // With both spellings present, the exact one must win over the search that ignores case. The two
  // records differ, so reading the wrong twin is noticed. This needs a file system that tells the
  // cases apart.
  ASSERT_TRUE(ReadParameterFile("twin.sim"));
  EXPECT_EQ(EncodeParameterFile(session.Parameters, session.Sim.View.Zoom), lower);
  ASSERT_TRUE(ReadParameterFile("TWIN.SIM"));
  EXPECT_EQ(EncodeParameterFile(session.Parameters, session.Sim.View.Zoom), upper);
}

}  // namespace
}  // namespace kd
