// The survey's contact sheet: every run's frame reduced into a grid, rows
// for the first parameter and columns for the second, each labelled with
// its values in the graphics screen's bitmap font.
#pragma once

#include <string>

#include "batch/picture_files.h"
#include "batch/survey_index.h"

namespace kd::batch {

// The frames are read from their files in the folder, so a survey run here
// and one collected from pieces give the same bytes.
RgbImage ContactSheet(const std::string& folder, const SurveyShape& shape, const std::vector<SurveyRow>& rows);

// sheet.png, then survey.csv in the folder: a folder with a survey.csv
// holds a finished survey.
void WriteSurveyResults(const std::string& folder, const SurveyShape& shape, const std::vector<SurveyRow>& rows);

}  // namespace kd::batch
