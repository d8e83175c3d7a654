// The help and introduction files of the program and their reading at start-up.
#pragma once

#include "ui/help_text.h"

namespace kd {

constexpr const char* HelpFileName = "KOSMODYN.HEL";
constexpr const char* IntroductionFileName = "KOSMODYN.EIN";

extern HelpText ProgramHelpTexts[2];  // [0] help, [1] introduction, as read at start-up; the kit shows them

// Reads the file; when it cannot be opened, shuts the program down with
// "<name> not found in current directory!" and ends it (exit code 0).
void LoadHelpText(const char* fileName, HelpText& text);

}  // namespace kd
