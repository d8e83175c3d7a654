// The MODEL, INITIAL VALUES and colour menu screens and their dialogs, driven
// through the real menus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/files/parameter_file.h"
#include "harness.h"
#include "engine/parameters.h"

namespace {

using e2e::AttributeAt;
using e2e::Cells;
using e2e::RunFolder;

// The title waits for a key; the main menu follows.
const std::string ToMainMenu = "idle\nkey Space\nidle\n";

// A click on menu item i of a level whose items start at baseRow + 1 (1-based).
std::string Item(int baseRow, int column, int i) {
  // The script's pointer counts cells from 0 while the dumps are read from 1, hence the minus 1:
  // item 1 of the main menu is clicked at row 8, which is screen row 9. The idle lets the click
  // take effect before the next command or dump.
  return "click left " + std::to_string(column) + " " + std::to_string(baseRow + i - 1) + "\nidle\n";
}
std::string MainItem(int i) { return Item(8, 34, i); }
// Also serves INITIAL VALUES, whose items sit on the same rows: item i is on screen row i + 5, so
// ModelItem(2) means row 7 on both screens.
std::string ModelItem(int i) { return Item(5, 7, i); }
std::string ColourItem(int i) { return Item(6, 8, i); }
// These prefixes run from the title to an open screen and end in an idle, so a test can append a
// dump or an input directly.
const std::string ToModel = ToMainMenu + MainItem(2);
const std::string ToInitialValues = ToMainMenu + MainItem(3);
const std::string ToColourMenu = ToMainMenu + MainItem(6);

// Puts a parameter file into the run's folder before the program starts. The string is built from
// the record's two ends, so zero bytes inside it are kept.
void WriteParameters(const RunFolder& folder, const std::string& name, const kd::SimulationParameters& set) {
  const kd::ParameterFileRecord record = kd::EncodeParameterFile(set, 1.0f);
  folder.Write(name, std::string(record.begin(), record.end()));
}

TEST(ModelScreen, ShowsTheDefaults) {
  RunFolder folder;
  const auto result = folder.Run(ToModel + "dump-text model.txt\n");
  // The script stops with the screen still open, and such a run exits with 3; a run that quits
  // through the main menu exits with 0.
  ASSERT_EQ(result.ExitCode, 3) << result.Stderr;
  const auto screen = folder.TextDump32("model.txt");
  // Cells drops the blanks at the right end of the range but keeps those at the left, so an
  // expected text has to match from the first column on.
  EXPECT_EQ(Cells(screen, 4, 6, 70), "MODEL                        GALAXY 1         GALAXY 2");
  // One text for each row from 7 to 20. A step of 0.400 is 456 thousand years, and 1968 steps of
  // it are 897,408 thousand, shown as 897 million. Parentheses mark the counts that the chosen
  // distribution does not use; the arrow ties the used ones to it.
  const char* const rows[] = {
      "0.400 ─→ 456 thousand years",
      "1968",
      "0.100",
      "0.010",
      "(4)              (4)",
      "(10)             (10)",
      "200              242   ←──┐",
      "random────────────────────┘",
      "XY-plane",
      "5 Degree",
      "points",
      "great",
      "200              242",
      "1m, 28s ─→ 897 million years",
  };
  for (int row = 7; row <= 20; ++row) EXPECT_EQ(Cells(screen, row, 35, 70), rows[row - 7]) << "row " << row;
}

TEST(ModelScreen, RingsBracketAndChoices) {
  RunFolder folder;
  // Distribution: the right option (rings) by End, then Enter; display: tails
  // by a click on the left option; distance: Esc keeps great.
  const auto result =
      folder.Run(ToModel + ModelItem(9) + "key End\nkey Enter\nidle\n" + ModelItem(12) + "click left 25 23\nidle\n" +
                 ModelItem(13) + "key End\nkey Esc\nidle\n" + "dump-text model.txt\n");
  ASSERT_EQ(result.ExitCode, 3) << result.Stderr;
  const auto screen = folder.TextDump32("model.txt");
  // With rings chosen the bracket takes in rows 11 and 12, and the parentheses move to the
  // particle counts of row 13, the reverse of the default screen.
  EXPECT_EQ(Cells(screen, 11, 35, 70), "4                4     ←──┐");
  EXPECT_EQ(Cells(screen, 12, 35, 70), "10               10    ←──┤");
  EXPECT_EQ(Cells(screen, 13, 35, 70), "(200)            (242)    │");
  EXPECT_EQ(Cells(screen, 14, 35, 70), "concentric rings──────────┘");
  EXPECT_EQ(Cells(screen, 17, 35, 70), "tails");
  // End had already moved to the other option, so this shows that Esc drops a selection that was
  // moved but not accepted.
  EXPECT_EQ(Cells(screen, 18, 35, 70), "great");
}

TEST(ModelScreen, PairEntryStoresBothOrNeither) {
  RunFolder folder;
  // Galaxy 1 takes 300, then Esc in Galaxy 2's field: neither is stored.
  // Then 300 and 400 with the range line of each field.
  const auto result = folder.Run(ToModel + ModelItem(8) + "type 300\nkey Enter\nidle\ndump-text first.txt\n" +
                                 "key Esc\nidle\ndump-text cancelled.txt\n" + ModelItem(8) +
                                 "type 300\nkey Enter\nidle\ntype 400\nkey Enter\nidle\ndump-text stored.txt\n");
  ASSERT_EQ(result.ExitCode, 3) << result.Stderr;
  const auto first = folder.TextDump32("first.txt");
  EXPECT_EQ(Cells(first, 22, 6, 78), "Choose number of particles in random distribution:");
  // The range starts in column 6 and takes 10 cells, and 19 blanks lead to column 35, where the
  // entry field begins. The dump is taken while Galaxy 2 is being asked, so the 300 is Galaxy 1's
  // accepted entry still in view.
  EXPECT_EQ(Cells(first, 24, 6, 78), "9 ... 5460" + std::string(19, ' ') + "300");
  // Galaxy 1's field had been closed with Enter, yet its 200 is back: the pair is stored only once
  // the second field is accepted too. The range ends at column 55 to leave out the bracket.
  EXPECT_EQ(Cells(folder.TextDump32("cancelled.txt"), 13, 35, 55), "200              242");
  EXPECT_EQ(Cells(folder.TextDump32("stored.txt"), 13, 35, 55), "300              400");
}

TEST(ModelScreen, ShownPlaneCyclesAndEscRestores) {
  RunFolder folder;
  const auto result = folder.Run(ToModel + ModelItem(10) + "dump-attrs xy.txt\nkey Left\nidle\ndump-attrs zx.txt\n" +
                                 "key Esc\nidle\ndump-text esc.txt\n" + ModelItem(10) +
                                 "key Right\nkey Enter\nidle\ndump-text yz.txt\n" + ModelItem(10) +
                                 "click left 56 23\nidle\ndump-text clicked.txt\n");
  ASSERT_EQ(result.ExitCode, 3) << result.Stderr;
  const auto xy = folder.TextDump("xy.txt"), zx = folder.TextDump("zx.txt");
  // AttributeAt takes the column before the row, the other way round from Cells. 0x30 marks the
  // selected option and 0x5E the rest.
  EXPECT_EQ(AttributeAt(xy, 15, 24), 0x30);
  EXPECT_EQ(AttributeAt(xy, 55, 24), 0x5E);
  // Left from the first option goes round to the last one, ZX, in a single key press.
  EXPECT_EQ(AttributeAt(zx, 55, 24), 0x30);
  EXPECT_EQ(AttributeAt(zx, 15, 24), 0x5E);
  EXPECT_EQ(Cells(folder.TextDump32("esc.txt"), 15, 35, 70), "XY-plane");
  EXPECT_EQ(Cells(folder.TextDump32("yz.txt"), 15, 35, 70), "YZ-plane");
  // The click needs no Enter after it: it selects the option and closes the dialog. Pointer cell
  // 56, 23 is column 57, row 24.
  EXPECT_EQ(Cells(folder.TextDump32("clicked.txt"), 15, 35, 70), "ZX-plane");
}

TEST(InitialValuesScreen, ShowsTheDefaults) {
  RunFolder folder;
  const auto result = folder.Run(ToInitialValues + "dump-text values.txt\ndump-attrs attrs.txt\n");
  ASSERT_EQ(result.ExitCode, 3) << result.Stderr;
  const auto screen = folder.TextDump32("values.txt");
  EXPECT_EQ(Cells(screen, 4, 6, 79), "INITIAL VALUES             GALAXY 1                GALAXY 2");
  // Rows 7 to 19 of both galaxies. The last row is the mass ratio seen from each side: 0.25 / 0.35
  // gives 0.71 and 0.35 / 0.25 gives 1.40, so a change to either mass alters both texts.
  const struct {
    const char* galaxy1;
    const char* galaxy2;
  } rows[] = {
      {"0.2500─→ 10^11 MSun", "0.3500─→ 10^11 MSun"},
      {"0.0300─→ 26 km/s", "-0.0200─→ -17 km/s"},
      {"0.0600─→ 51 km/s", "-0.0510─→ -44 km/s"},
      {"0.0000─→ 0 km/s", "0.0000─→ 0 km/s"},
      {"-20.500 kpc", "22.000 kpc"},
      {"0.000 kpc", "0.000 kpc"},
      {"0.000 kpc", "0.000 kpc"},
      {"13.0 kpc", "9.0 kpc"},
      {"-42.0 Degree", "120.0 Degree"},
      {"0.0 Degree", "0.0 Degree"},
      {"0.0 Degree", "0.0 Degree"},
      {" ∙", " ∙"},
      {"0.71", "1.40"},
  };
  for (int row = 7; row <= 19; ++row) {
    EXPECT_EQ(Cells(screen, row, 33, 55), rows[row - 7].galaxy1) << "row " << row;
    EXPECT_EQ(Cells(screen, row, 57, 79), rows[row - 7].galaxy2) << "row " << row;
  }
  const auto attrs = folder.TextDump("attrs.txt");
  // The mark stands one cell into the field, in column 34 or 58. Its attribute is the bare colour
  // number, as the background half is 0.
  EXPECT_EQ(AttributeAt(attrs, 34, 18), 13);  // colour on black
  EXPECT_EQ(AttributeAt(attrs, 58, 18), 7);
  // The row below the mark is back in the screen's own colours, so the mark's colour does not run
  // on.
  EXPECT_EQ(AttributeAt(attrs, 33, 19), 0x5E);
}

TEST(InitialValuesScreen, ExtremeMassesAndTheirRatios) {
  RunFolder folder;
  // Both entries are exact ends of the range, which shows that the limits themselves are accepted.
  // The second is typed with a decimal comma and read as 0.001.
  const auto result = folder.Run(ToInitialValues + ModelItem(2) + "dump-text range.txt\ntype 5\nkey Enter\nidle\n" +
                                 "type 0,001\nkey Enter\nidle\ndump-text values.txt\n");
  ASSERT_EQ(result.ExitCode, 3) << result.Stderr;
  const auto range = folder.TextDump32("range.txt");
  EXPECT_EQ(Cells(range, 22, 6, 78), "Change mass of galaxies:");
  EXPECT_EQ(Cells(range, 24, 6, 32), "0.0010 ... 5.0000");
  const auto screen = folder.TextDump32("values.txt");
  EXPECT_EQ(Cells(screen, 7, 33, 55), "5.0000─→ 10^12 MSun");
  EXPECT_EQ(Cells(screen, 7, 57, 79), "0.0010─→ 10^9 MSun");
  // The widest ratios the dialog allows: 5 / 0.001 is 5000 and 0.001 / 5 is 0.0002. The number of
  // decimals shown differs with the size of the value.
  EXPECT_EQ(Cells(screen, 19, 33, 55), "5000.0");
  EXPECT_EQ(Cells(screen, 19, 57, 79), "0.0002");
}

TEST(InitialValuesScreen, AngleDialogTexts) {
  RunFolder folder;
  const auto result = folder.Run(ToInitialValues + ModelItem(12) + "dump-text angle.txt\n");
  ASSERT_EQ(result.ExitCode, 3) << result.Stderr;
  const auto screen = folder.TextDump32("angle.txt");
  // This prompt has three lines and so starts in row 21, one row above the mass prompt; the range
  // line keeps its place in row 24.
  EXPECT_EQ(Cells(screen, 21, 6, 78), "Choose angle, which galaxy revolves around Z-axis directed out of");
  EXPECT_EQ(Cells(screen, 22, 6, 78), "XZ-plane, before galaxy will move to initial position.");
  EXPECT_EQ(Cells(screen, 23, 6, 78), "(positive rotation is: -X → Y → X):");
  EXPECT_EQ(Cells(screen, 24, 6, 32), "-180.0 ... 180.0");
}

// Galaxy 1 on 40 rings with 40 particles on the inner one and radius 9 has
// 3680 particles; radius 15 would give 5600, so the inner ring drops to 39.
TEST(InitialValuesScreen, LargerRadiusLowersTheInnerRing) {
  // Galaxy 2's radius is asked after Galaxy 1's, so both ways of leaving that second field are
  // run: Enter stores the radii, Esc drops them.
  for (const bool cancelInGalaxy2 : {false, true}) {
    RunFolder folder;
    kd::SimulationParameters set = kd::DefaultParameters();
    set.Distribution = kd::DistributionKind::Rings;
    // The Galaxy array is used from index 1, so index 1 is Galaxy 1.
    set.Galaxy[1].NumberOfRings = 40;
    set.Galaxy[1].ParticlesInnerRing = 40;
    set.Galaxy[1].OuterRadius = 9.0f;
    WriteParameters(folder, "RINGS.SIM", set);
    const std::string galaxy2 = cancelInGalaxy2 ? "key Esc\n" : "key Enter\n";
    // The script opens the written file, dumps MODEL, enters 15 as Galaxy 1's radius on INITIAL
    // VALUES (item 9, row 14), and then visits both screens again. Each Esc before a main menu
    // click leaves the current screen; without it the click would land on that screen instead.
    const auto result = folder.Run(ToMainMenu + MainItem(4) + "key Enter\nidle\n" + MainItem(2) +
                                   "dump-text before.txt\nkey Esc\nidle\n" + MainItem(3) + ModelItem(9) +
                                   "type 15\nkey Enter\nidle\n" + galaxy2 + "idle\n" + "key Esc\nidle\n" + MainItem(2) +
                                   "dump-text after.txt\nkey Esc\nidle\n" + MainItem(3) + "dump-text values.txt\n");
    ASSERT_EQ(result.ExitCode, 3) << result.Stderr;
    const auto before = folder.TextDump32("before.txt"), after = folder.TextDump32("after.txt");
    // 40 particles on the inner ring give 3680 in all, 92 for each of them. At radius 15 it is 140
    // for each: 40 would need 5600, while 39 need 5460, the upper limit of the particle dialog.
    EXPECT_EQ(Cells(before, 19, 35, 40), "3680");
    EXPECT_EQ(Cells(before, 12, 35, 40), "40");
    // Expected in both passes: the inner ring is lowered when Galaxy 1's radius is accepted, and
    // Esc in Galaxy 2's field brings back the radius but not the old count.
    EXPECT_EQ(Cells(after, 12, 35, 40), "39") << "cancelled: " << cancelInGalaxy2;
    EXPECT_EQ(Cells(folder.TextDump32("values.txt"), 14, 33, 55), cancelInGalaxy2 ? "9.0 kpc" : "15.0 kpc");
  }
}

// The ring counts are limited per galaxy by what the store holds: Galaxy 1
// with 39 particles on its inner ring and radius 15 fills it on 40 rings.
TEST(ModelScreen, RingLimitsOfEachGalaxy) {
  RunFolder folder;
  kd::SimulationParameters set = kd::DefaultParameters();
  set.Distribution = kd::DistributionKind::Rings;
  set.Galaxy[1].NumberOfRings = 40;
  set.Galaxy[1].ParticlesInnerRing = 39;
  set.Galaxy[1].OuterRadius = 15.0f;
  WriteParameters(folder, "FULL.SIM", set);
  // Item 6 is the number of rings and item 7 the particles on the inner ring. Enter without typing
  // accepts the 40 rings already set and moves on to Galaxy 2, where Esc ends the dialog with
  // nothing changed.
  const auto result = folder.Run(ToMainMenu + MainItem(4) + "key Enter\nidle\n" + MainItem(2) + ModelItem(6) +
                                 "dump-text rings1.txt\nkey Enter\nidle\ndump-text rings2.txt\nkey Esc\nidle\n" +
                                 ModelItem(7) + "type 40\nkey Enter\nidle\ndump-text inner1.txt\n" +
                                 "type 39\nkey Enter\nidle\ndump-text inner2.txt\n");
  ASSERT_EQ(result.ExitCode, 3) << result.Stderr;
  // 39 particles at 140 each make 5460, so one more ring or one more inner particle would go
  // beyond the limit.
  EXPECT_EQ(Cells(folder.TextDump32("rings1.txt"), 19, 35, 40), "5460");
  // ScreenText keeps trailing blanks, so the two at the end also show that no further digit
  // follows the limit.
  EXPECT_EQ(e2e::ScreenText(folder.TextDump32("rings1.txt"), 24, 6, 15), "2 ... 40  ");
  // Galaxy 2 still has its small default counts, so its limit is 50 and not the 40 of Galaxy 1.
  EXPECT_EQ(e2e::ScreenText(folder.TextDump32("rings2.txt"), 24, 6, 15), "2 ... 50  ");
  EXPECT_EQ(Cells(folder.TextDump32("rings2.txt"), 24, 35, 40), "40");  // the accepted value stays in view
  // 40 on the inner ring is refused for Galaxy 1: the field is asked again.
  const auto inner1 = folder.TextDump32("inner1.txt");
  EXPECT_EQ(Cells(inner1, 22, 6, 78), "Choose number of particles shown in inner ring:");
  EXPECT_EQ(Cells(inner1, 24, 6, 15), "3 ... 39");
  // The refused 40 has been cleared from the field, while the prompt and Galaxy 1's range stay.
  EXPECT_EQ(Cells(inner1, 24, 35, 40), "");
  // A limit of 50 in place of 39 tells that 39 was accepted and that the dialog has gone on to
  // Galaxy 2.
  EXPECT_EQ(Cells(folder.TextDump32("inner2.txt"), 24, 6, 15), "3 ... 50");
}

TEST(InitialValuesScreen, GalaxyColours) {
  RunFolder folder;
  // Left on 13 twice gives 11; Galaxy 2: a click on the arrow cell under
  // sample 3 (pointer columns 13..15) chooses 3 at once.
  // Then Esc while choosing Galaxy 2 keeps Galaxy 1's old colour too.
  const auto result =
      folder.Run(ToInitialValues + ModelItem(13) + "dump-text chooser.txt\ndump-attrs chooser.attrs\n" +
                 "key Left\nkey Left\nkey Enter\nidle\nclick left 14 23\nidle\n" + "dump-attrs chosen.txt\n" +
                 ModelItem(13) + "key Home\nkey Left\nkey Enter\nidle\n" + "key Esc\nidle\ndump-attrs kept.txt\n");
  ASSERT_EQ(result.ExitCode, 3) << result.Stderr;
  const auto chooser = folder.TextDump32("chooser.txt");
  EXPECT_EQ(Cells(chooser, 22, 6, 78), "Choose colors of galaxies:");
  // Fifteen samples for the colours 1 to 15; 0 is not offered. Colour c fills columns 4c + 2 to 4c
  // + 4, so 3 is at 14 to 16 and 13 at 54 to 56, with its arrow under the middle cell.
  EXPECT_EQ(Cells(chooser, 23, 6, 78), "███ ███ ███ ███ ███ ███ ███ ███ ███ ███ ███ ███ ███ ███ ███");
  EXPECT_EQ(e2e::ScreenText(chooser, 24, 55, 55), "↑");  // under colour 13, at column 4 * 13 + 3
  const auto attrs = folder.TextDump("chooser.attrs");
  // The samples are full blocks, which show only the foreground, so the background half of the
  // attribute is masked out.
  EXPECT_EQ(AttributeAt(attrs, 6, 23) & 0x0F, 1);
  EXPECT_EQ(AttributeAt(attrs, 62, 23) & 0x0F, 15);
  EXPECT_EQ(AttributeAt(attrs, 34, 21), 13);  // the marker above the prompt
  const auto chosen = folder.TextDump("chosen.txt");
  EXPECT_EQ(AttributeAt(chosen, 34, 18), 11);
  EXPECT_EQ(AttributeAt(chosen, 58, 18), 3);
  const auto kept = folder.TextDump("kept.txt");
  EXPECT_EQ(AttributeAt(kept, 34, 18), 11);  // Home then Left went round to 15, but was cancelled
  EXPECT_EQ(AttributeAt(kept, 58, 18), 3);
}

// A parameter file may hold what the dialogs never allow (any value of
// -1000 ... 1000, any finite step): opened, each value keeps to its cells,
// wider ones as a field of '*', and the frame and the other rows stay.
TEST(InformationScreens, ValuesFromAFileStayInTheirCells) {
  struct Row {
    int row;
    const char* text;
  };
  const struct {
    const char* what;
    // A plain function pointer, so the lambdas in the table must not capture anything. Each one
    // changes the defaults, and values it leaves alone keep their default texts.
    void (*patch)(kd::SimulationParameters&);
    std::vector<Row> model;    // columns 35..79
    std::vector<Row> galaxy1;  // columns 33..55 of INITIAL VALUES
    std::vector<Row> galaxy2;  // columns 57..79
  } cases[] = {
      {"velocities of 1000 and -1000",
       [](kd::SimulationParameters& p) {
         // The value field has 9 cells: 1000.0000 and -999.0000 just fit, while -1000.0000 needs
         // 10 and becomes stars. The km/s field has 5 cells, too few for any of these three
         // velocities.
         p.Galaxy[1].VelocityX = 1000.0f;
         p.Galaxy[2].VelocityX = -1000.0f;
         p.Galaxy[2].VelocityY = -999.0f;
       },
       {},
       {{7, "0.2500─→ 10^11 MSun"}, {8, "1000.0000─→ ***** km/s"}, {9, "0.0600─→ 51 km/s"}, {19, "0.71"}},
       {{7, "0.3500─→ 10^11 MSun"}, {8, "*********─→ ***** km/s"}, {9, "-999.0000─→ ***** km/s"}, {19, "1.40"}}},
      {"a mass of 0 and the largest",
       [](kd::SimulationParameters& p) {
         // A mass of 0 has no power of ten, so the exponent's two cells hold stars. The ratio 1000
         // / 0 is shown as 0.0000, not as an infinity.
         p.Galaxy[1].Mass = 0.0f;
         p.Galaxy[2].Mass = 1000.0f;
       },
       {},
       {{7, "0.0000─→ 10^** MSun"}, {19, "0.0000"}},
       {{7, "1000.0000─→ 10^15 MSun"}, {19, "0.0000"}}},
      {"a negative and a tiny mass",
       [](kd::SimulationParameters& p) {
         p.Galaxy[1].Mass = -1000.0f;
         // The exponent of so small a mass is negative with two digits, one character more than
         // its two cells. The ratio the other way is about -1e-33, which rounds to zero but keeps
         // its minus sign.
         p.Galaxy[2].Mass = 1e-30f;
       },
       {},
       {{7, "*********─→ 10^** MSun"}, {19, "*********"}},  // a ratio of -1e33
       {{7, "0.0000─→ 10^** MSun"}, {19, "-0.0000"}}},
      {"the ends of the positions, radii and angles",
       [](kd::SimulationParameters& p) {
         // With fewer decimals than the velocities these fit even with a sign: -1000.000 takes
         // exactly 9 characters.
         p.Galaxy[1].PositionX = -1000.0f;
         p.Galaxy[1].OuterRadius = -1000.0f;
         p.Galaxy[1].AngleX = -1000.0f;
         p.Galaxy[2].PositionZ = 1000.0f;
       },
       {},
       {{11, "-1000.000 kpc"}, {14, "-1000.0 kpc"}, {15, "-1000.0 Degree"}, {19, "0.71"}},
       {{13, "1000.000 kpc"}, {19, "1.40"}}},
      {"a step of 3.0e38",
       [](kd::SimulationParameters& p) {
         // Both the step and its length in years overflow their fields, and the total does so even
         // in billions of years. The running time depends on the number of steps alone and stays
         // readable.
         p.Step = 3.0e38f;
         p.NumberOfSteps = 30000;
       },
       {{7, "********* ─→ ********* thousand years"}, {8, "30000"}, {20, "22m, 30s ─→ ********* billion years"}},
       {},
       {}},
      {"a negative step and softening lengths",
       [](kd::SimulationParameters& p) {
         // -3 times 1140 is -3420 thousand years. Over 30000 steps that makes -102600000, 10
         // characters for 9 cells, hence the stars; a negative total stays in thousands instead of
         // moving to a larger unit.
         p.Step = -3.0f;
         p.NumberOfSteps = 30000;
         p.EpsilonParticle = -1000.0f;
         p.EpsilonGalaxy = 1000.0f;
       },
       {{7, "-3.000 ─→ -3420 thousand years"},
        {9, "-1000.000"},
        {10, "1000.000"},
        {20, "22m, 30s ─→ ********* thousand years"}},
       {},
       {}},
  };
  // The stored main menu serves as the reference for the frame. It is decoded to one element per
  // character, so an index is a screen column less 1, which would not hold for the UTF-8 bytes of
  // the line characters.
  const auto mainMenu = e2e::FromUtf8(e2e::SourceFile("tests/e2e/expected/main_menu.txt"));
  std::vector<std::u32string> frame;
  // Splits the text into rows without their newlines. The last row needs its newline as well,
  // since the scan moves on from where one was found.
  for (size_t at = 0; at < mainMenu.size();) {
    const size_t end = mainMenu.find(U'\n', at);
    frame.push_back(mainMenu.substr(at, end - at));
    at = end + 1;
  }
  // Stops here if the split did not give 25 rows, as the loops below index the frame up to row 25.
  ASSERT_EQ(frame.size(), 25u);

  for (const auto& c : cases) {
    RunFolder folder;
    kd::SimulationParameters set = kd::DefaultParameters();
    c.patch(set);
    WriteParameters(folder, "ODD.SIM", set);
    const auto result = folder.Run(ToMainMenu + MainItem(4) + "key Enter\nidle\n" + MainItem(2) +
                                   "dump-text model.txt\nkey Esc\nidle\n" + MainItem(3) + "dump-text values.txt\n");
    ASSERT_EQ(result.ExitCode, 3) << c.what << ": " << result.Stderr;
    const auto model = folder.TextDump32("model.txt");
    const auto values = folder.TextDump32("values.txt");
    for (const auto* screen : {&model, &values}) {
      ASSERT_EQ(screen->size(), 25u) << c.what;
      // The top and bottom rows are frame only and are compared whole. In rows 2 to 24 the inside
      // differs from the main menu, so only columns 1 and 80 are compared.
      EXPECT_EQ((*screen)[0], frame[0]) << c.what;
      EXPECT_EQ((*screen)[24], frame[24]) << c.what;
      for (int row = 2; row <= 24; ++row) {
        EXPECT_EQ(e2e::ScreenText(*screen, row, 1, 1), e2e::ToUtf8(frame[row - 1].substr(0, 1))) << c.what << row;
        EXPECT_EQ(e2e::ScreenText(*screen, row, 80, 80), e2e::ToUtf8(frame[row - 1].substr(79, 1))) << c.what << row;
      }
      const std::string text = folder.Read(screen == &model ? "model.txt" : "values.txt");
      // The whole dump is searched, so no caption on these two screens may contain either of these
      // letter groups in lower case.
      EXPECT_EQ(text.find("inf"), std::string::npos) << c.what;
      EXPECT_EQ(text.find("nan"), std::string::npos) << c.what;
    }
    EXPECT_EQ(Cells(model, 4, 6, 70), "MODEL                        GALAXY 1         GALAXY 2") << c.what;
    // No case changes the shown plane, so this row tells whether an overlong value elsewhere has
    // shifted the text around it.
    EXPECT_EQ(Cells(model, 15, 35, 79), "XY-plane") << c.what;
    for (const auto& r : c.model) EXPECT_EQ(Cells(model, r.row, 35, 79), r.text) << c.what << ", row " << r.row;
    // INITIAL VALUES: each galaxy's rows 7..19 within its 22 cells, the colour
    // mark in row 18 where it belongs, nothing pushed into rows 20..22.
    EXPECT_EQ(Cells(values, 4, 6, 79), "INITIAL VALUES             GALAXY 1                GALAXY 2") << c.what;
    // The longest text, such as "*********─→ ***** km/s", takes 9 + 2 + 1 + 5 + 1 + 4 = 22 cells
    // and ends in column 54. Columns 55 and 56 must therefore stay blank, or Galaxy 1's values
    // have run towards Galaxy 2's.
    for (int row = 7; row <= 22; ++row) {
      EXPECT_EQ(e2e::ScreenText(values, row, 55, 56), "  ") << c.what << ", row " << row;
      if (row >= 20) {
        EXPECT_EQ(Cells(values, row, 33, 79), "") << c.what << ", row " << row;
      }
    }
    EXPECT_EQ(Cells(values, 18, 33, 55), " ∙") << c.what;
    EXPECT_EQ(Cells(values, 18, 57, 79), " ∙") << c.what;
    for (const auto& r : c.galaxy1) EXPECT_EQ(Cells(values, r.row, 33, 55), r.text) << c.what << ", row " << r.row;
    for (const auto& r : c.galaxy2) EXPECT_EQ(Cells(values, r.row, 57, 79), r.text) << c.what << ", row " << r.row;
  }
}

TEST(ColourMenu, SaveChangesOnAFirstStartWritesTheBuiltInScheme) {
  RunFolder folder;
  const auto result = folder.Run(ToColourMenu + "dump-text menu.txt\n" + ColourItem(11) + "dump-text saved.txt\n");
  ASSERT_EQ(result.ExitCode, 3) << result.Stderr;
  // The new folder has no configuration, so these bytes come from the program itself: four colour
  // attributes, the third for the highlight and the fourth for the heading, and then the
  // performance index, low byte first, here 0x03E8 or 1000.
  EXPECT_EQ(folder.Read("KOSMODYN.KNF"), std::string("\x5E\x5E\x30\x5B\xE8\x03", 6));
  const auto menu = folder.TextDump32("menu.txt");
  EXPECT_EQ(Cells(menu, 5, 6, 40), " CHANGE COLORS MENU");
  EXPECT_EQ(Cells(menu, 5, 45, 67), "╔═══════════════════╗");
  EXPECT_EQ(Cells(menu, 6, 45, 67), "║   Kosmodyn 1.34E  ║");
  EXPECT_EQ(Cells(menu, 11, 45, 67), "║     Init values   ║");
  EXPECT_EQ(Cells(menu, 17, 45, 67), "╚═══════════════════╝");
  // The word runs down column 70, one letter a row, so row 8 holds E and row 14 the last E.
  for (int row = 8; row <= 14; ++row) EXPECT_EQ(Cells(menu, row, 70, 70), std::string(1, "EXAMPLE"[row - 8]));
}

TEST(ColourMenu, PresetsShowOnlyInTheSampleUntilSaved) {
  RunFolder folder;
  // Night colors, leave, enter again: the screens and the sample are as before.
  const auto result =
      folder.Run(ToColourMenu + ColourItem(9) + "dump-attrs night.txt\n" + ColourItem(1) + "dump-attrs main.txt\n" +
                 MainItem(6) + "dump-attrs again.txt\n" + ColourItem(9) + ColourItem(11) + "dump-attrs saved.txt\n");
  ASSERT_EQ(result.ExitCode, 3) << result.Stderr;
  const auto night = folder.TextDump("night.txt");
  EXPECT_EQ(AttributeAt(night, 45, 5), 0x08);   // text 8 on background 0
  EXPECT_EQ(AttributeAt(night, 48, 6), 0x05);   // heading 5
  EXPECT_EQ(AttributeAt(night, 49, 11), 0x02);  // highlight 2 on 0
  EXPECT_EQ(AttributeAt(night, 1, 1), 0x5E);    // the screen keeps its colours
  EXPECT_EQ(AttributeAt(folder.TextDump("main.txt"), 1, 1), 0x5E);
  // Leaving through item 1 without saving threw the preset away: on return the sample is built
  // from the colours in use, not from the last preset looked at.
  EXPECT_EQ(AttributeAt(folder.TextDump("again.txt"), 45, 5), 0x5E);
  // Only after the save does the screen itself, and not just the sample, take the night colours.
  EXPECT_EQ(AttributeAt(folder.TextDump("saved.txt"), 1, 1), 0x08);
  // The same attributes as in the sample: 0x08 text, 0x02 highlight, 0x05 heading. The performance
  // index in the last two bytes is the one a first start writes.
  EXPECT_EQ(folder.Read("KOSMODYN.KNF"), std::string("\x08\x08\x02\x05\xE8\x03", 6));
}

TEST(ColourMenu, DialogsAcceptOnlyDistinctColours) {
  RunFolder folder;
  // Text colour 5 on background 5 keeps the dialog open; 6 is then accepted.
  // With text colour 0 (the default preset), highlighted text 0 is refused.
  const auto result =
      folder.Run(ToColourMenu + ColourItem(3) + "key Home\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\n" +
                 "key Enter\nidle\ndump-text open.txt\nkey Right\nkey Enter\nidle\ndump-attrs six.txt\n" +
                 ColourItem(10) + ColourItem(5) + "key Home\nkey Enter\nidle\ndump-text refused.txt\nkey Esc\nidle\n" +
                 "dump-attrs restored.txt\n");
  ASSERT_EQ(result.ExitCode, 3) << result.Stderr;
  // Home selects colour 0 and five times Right leads to 5, the background's own colour. The prompt
  // is still there after Enter, so the choice was refused and the dialog waits for another.
  EXPECT_EQ(Cells(folder.TextDump32("open.txt"), 20, 6, 78), "Choose color of text and frame:");
  // Background 5 with text 6: the next Right and Enter went to the same dialog, which had stayed
  // at 5.
  EXPECT_EQ(AttributeAt(folder.TextDump("six.txt"), 45, 5), 0x56);
  EXPECT_EQ(Cells(folder.TextDump32("refused.txt"), 20, 6, 78), "Choose color of text of the item:");
  EXPECT_EQ(AttributeAt(folder.TextDump("restored.txt"), 49, 11), 0x0E);  // Esc brought back 14
}

TEST(ColourMenu, UnwritableConfigurationIsReported) {
  RunFolder folder;
  // A directory of that name makes opening the file for writing fail whatever rights the user has,
  // which a read-only file would not do for an administrator.
  std::filesystem::create_directory(folder.Path("KOSMODYN.KNF"));
  const auto result = folder.Run(ToColourMenu + ColourItem(9) + ColourItem(11) + "dump-text error.txt\n" +
                                 "key Space\nidle\ndump-attrs after.txt\n");
  ASSERT_EQ(result.ExitCode, 3) << result.Stderr;
  // The dump comes before the key press, as the message stays in row 24 until a key is hit.
  EXPECT_EQ(Cells(folder.TextDump32("error.txt"), 24, 3, 60), "Error in writing KOSMODYN.KNF!");
  // When the save fails, the night colours are not taken over either: the screen keeps the scheme
  // it had.
  EXPECT_EQ(AttributeAt(folder.TextDump("after.txt"), 1, 1), 0x5E);
}

}  // namespace
