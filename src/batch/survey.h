// survey: a grid of runs over one or two of the 24 reals, on every core at
// once or as a list of self-contained commands for other machines, and the
// collection of their pieces into survey.csv and sheet.png.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "batch/run_options.h"

namespace kd::batch {

struct SurveyRequest {
  std::string SimPath;
  RunOptionTexts Options;
  std::vector<std::string> Varies;  // NAME=FROM:TO:COUNT, as typed
  std::string OutDir = ".";
  int Jobs = 0;     // 0: every core the process may use (UsableCores)
  int OnlyRun = 0;  // a job of a list: this run alone, with its piece
};

// The built-in survey: every run, then sheet.png and survey.csv. Returns a
// line that says what was written and where.
std::string Survey(const SurveyRequest& request);
// One command line per run, each writing its frame and piece into --out.
void ListSurveyJobs(const SurveyRequest& request, const std::string& program, std::ostream& out);
// sheet.png and survey.csv from the pieces in the folder; the same line.
std::string CollectSurvey(const std::string& folder);

// A shell word that stays one argument in sh and bash.
std::string ShellQuoted(const std::string& text);

}  // namespace kd::batch
