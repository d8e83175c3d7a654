// Nearest-pixel stretching to any size, for the window's filling scaling:
// each window pixel shows the screen pixel under its centre, exactly as
// SDL's own stretch picks it, but band by band, so that a frame redraws only
// the window lines of the rows that changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kd {

class PixelStretch {
 public:
  // Makes the maps for a width x height picture shown at outWidth x
  // outHeight (all 1 or more); nothing to do when the sizes stay.
  void Prepare(int width, int height, int outWidth, int outHeight);
  // The first output line that shows source row `row`; row == height gives
  // outHeight. A row that no line shows has the next row's first line.
  int FirstLineOf(int row) const { return firstLine_[static_cast<size_t>(row)]; }
  // Writes the output lines that show source rows first .. first + count - 1
  // of `source` (the whole picture, row after row) into out, the output's
  // top left, whose lines are outPitchPixels apart.
  void Rows(const uint32_t* source, int first, int count, uint32_t* out, int outPitchPixels) const;

 private:
  std::vector<int> column_;     // the source column of each output column
  std::vector<int> firstLine_;  // the first output line of each source row, then outHeight
  int width_ = 0, height_ = 0, outWidth_ = 0, outHeight_ = 0;
};

}  // namespace kd
