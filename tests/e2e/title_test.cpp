// The title screen's wait: a key or a single button ends it, both buttons
// together do not.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

TEST(Title, BothButtonsDoNotEndTheWaitOneDoes) {
  e2e::RunFolder folder;
  const auto result = folder.Run(
      "idle\npress both 10 10\nidle\nrelease 10 10\nidle\ndump-text still.txt\n"
      "click right 10 10\nidle\ndump-text menu.txt\n");
  EXPECT_EQ(result.ExitCode, 3) << result.Stderr;
  // Still the graphics title: the text screen is as the program found it.
  EXPECT_EQ(e2e::ScreenText(folder.TextDump32("still.txt"), 6, 32, 48), std::string(17, ' '));
  EXPECT_EQ(e2e::ScreenText(folder.TextDump32("menu.txt"), 6, 32, 48),
            "\u2500\u2500\u2500 MAIN MENU \u2500\u2500\u2500");
}

}  // namespace
