// The help and introduction texts as the program holds them: at most 250
// lines of at most 76 characters, read once at start-up.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kd {

constexpr int HelpMaxLines = 250;
constexpr int HelpLineLength = 76;
constexpr int HelpPageRows = 19;

struct HelpText {
  std::string Lines[HelpMaxLines + 1];  // [1]..[LineCount]
  int16_t LineCount = HelpPageRows;
  int16_t TopLine = 1;
};

extern HelpText HelpTexts[2];  // 0 help, 1 introduction

constexpr const char* HelpFileName = "KOSMODYN.HEL";
constexpr const char* IntroductionFileName = "KOSMODYN.EIN";

// Fills text from the bytes of a file (lines cut to 76 characters, at most
// 250, filled with carriage-return lines up to 19). TopLine is not touched.
void ParseHelpText(std::span<const uint8_t> bytes, HelpText& text);
// Reads the file; when it cannot be opened, shuts the program down with
// "<name> not found in current directory!" and ends it (exit code 0).
void LoadHelpText(const char* fileName, HelpText& text);

}  // namespace kd
