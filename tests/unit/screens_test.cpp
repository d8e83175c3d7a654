// The settings screens: the expected-duration line and the colour scheme as
// the colour menu splits and packs it.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "app/screens/color_menu.h"
#include "app/screens/config.h"
#include "app/screens/model.h"
#include "app/session.h"

namespace kd {
namespace {

const std::string Arrow = "\xC4\x1A ";

TEST(ModelScreen, DurationLine) {
  const struct {
    long double seconds;
    int steps;
    float step;
    std::string expected;
  } cases[] = {
      {88.57L, 1968, 0.4f, "1m, 28s " + Arrow + "897 million years"},
      {5000, 1968, 0.4f, "1H, 23m " + Arrow + "897 million years"},
      {200000, 1968, 0.4f, "2Days, 7H " + Arrow + "897 million years"},
      {100000, 1968, 0.4f, "1Day, 3H " + Arrow + "897 million years"},
      {45.9L, 1968, 0.4f, "45s " + Arrow + "897 million years"},
      {12, 30000, 2.0f, "12s " + Arrow + "68 billion years"},
      {0.5L, 10, 0.01f, "0s " + Arrow + "114 thousand years"},
      // Values of a parameter file beyond the dialogs: fields of '*' instead
      // of an infinity or a number running into the frame.
      {1350.2L, 30000, 3.0e38f, "22m, 30s " + Arrow + "********* billion years"},
      {1350.2L, 2, 3.0e38f, "22m, 30s " + Arrow + "********* billion years"},
      {1350.2L, 30000, -3.0f, "22m, 30s " + Arrow + "********* thousand years"},
      {1350.2L, 30000, -2.0f, "22m, 30s " + Arrow + "-68400000 thousand years"},
      {std::numeric_limits<long double>::infinity(), 10, 0.4f, "***** " + Arrow + "5 million years"},
      {1e30L, 10, 0.4f, "***** " + Arrow + "5 million years"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DurationLine(c.seconds, c.steps, c.step), c.expected) << static_cast<double>(c.seconds);
}

TEST(ColorMenu, SplitAndPackKeepTheSixColours) {
  Kit().Colors = ColorScheme{};
  UnpackColorScheme();
  EXPECT_EQ(session.Choice.Background, 5);
  EXPECT_EQ(session.Choice.TextColor, 14);
  EXPECT_EQ(session.Choice.HighlightBackground, 3);
  EXPECT_EQ(session.Choice.HighlightText, 0);
  EXPECT_EQ(session.Choice.HeadingColor, 11);
  EXPECT_EQ(session.Choice.ItemBackground, 5);
  PackColorScheme();
  EXPECT_EQ(Kit().Colors.NormalAttr, 0x5E);
  EXPECT_EQ(Kit().Colors.ItemAttr, 0x5E);
  EXPECT_EQ(Kit().Colors.HighlightAttr, 0x30);
  EXPECT_EQ(Kit().Colors.HeadingAttr, 0x5B);

  // Items are written in the text colour and the heading on the common
  // background: what a loaded file said otherwise is not kept.
  Kit().Colors = ColorScheme{0x1E, 0x29, 0x30, 0x4B};
  UnpackColorScheme();
  PackColorScheme();
  EXPECT_EQ(Kit().Colors.ItemAttr, 0x2E);
  EXPECT_EQ(Kit().Colors.HeadingAttr, 0x1B);
  Kit().Colors = ColorScheme{};
}

}  // namespace
}  // namespace kd
