// The survey's contact sheet: every run's frame reduced into a grid, rows
// for the first parameter and columns for the second, each labelled with
// its values in the graphics screen's bitmap font. It is filled cell by
// cell from any thread as the frames come, and each band of the PNG's rows
// can be deflated by the thread that puts in the last cell it crosses, so
// that a survey has little left to do once its last run ends.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "batch/banded_png.h"
#include "batch/picture_files.h"
#include "batch/survey_index.h"

namespace kd::batch {

class ContactSheet {
 public:
  // For every run of the shape, each frame of this size.
  ContactSheet(const SurveyShape& shape, int frameWidth, int frameHeight);
  // The run's thumbnail and label, once for each run; the frame of the size
  // above. Any threads at once. With `deflate` the bands that this cell
  // completes are deflated now, on the calling thread; else by Png, on
  // every thread (for the last cells, which nothing else waits for).
  void Add(const SurveyRow& row, const RgbImage& frame, bool deflate);
  // The PNG, the bands that are not yet deflated on `threads`; after the
  // last Add.
  std::vector<uint8_t> Png(int threads);

 private:
  // Whether the band holds rows of the cells whose line starts at `top`.
  bool Crosses(size_t band, int top) const;
  void DeflateBand(size_t band);

  std::vector<std::string> names_;
  int frameWidth_, frameHeight_, runs_;
  int factor_ = 1, thumbWidth_ = 1, thumbHeight_ = 1, columns_ = 1, cellWidth_ = 1, cellHeight_ = 1;
  RgbImage sheet_;
  std::vector<PngBand> bands_;
  // The cells each band still waits for.
  std::unique_ptr<std::atomic<int>[]> waiting_;
};

// sheet.png, then survey.csv in the folder: a folder with a survey.csv
// holds a finished survey. The frames are read from their files in the
// folder (on every core), so a survey run here and one collected from
// pieces give the same bytes.
void WriteSurveyResults(const std::string& folder, const SurveyShape& shape, const std::vector<SurveyRow>& rows);
// The same from a sheet that holds every run.
void WriteSurveyResults(const std::string& folder, const SurveyShape& shape, const std::vector<SurveyRow>& rows,
                        ContactSheet& sheet);

}  // namespace kd::batch
