// The help and introduction files of the program and their reading at start-up.
#pragma once

#include "ui/help_text.h"

namespace kd {

constexpr const char* HelpFileName = "KOSMODYN.HEL";
constexpr const char* IntroductionFileName = "KOSMODYN.EIN";

// Reads the file; when it cannot be opened, shuts the program down with
// "<name> not found in current directory!" and ends it (exit status 1).
void LoadHelpText(const char* fileName, HelpText& text);

}  // namespace kd
