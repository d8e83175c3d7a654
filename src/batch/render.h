// render: one encounter run unpaced, its frames written as pictures, a film
// or both, and snapshots of every particle as CSV.
#pragma once

#include <ostream>
#include <string>

#include "batch/encounter.h"
#include "batch/frame_schedule.h"
#include "batch/options.h"
#include "batch/picture_formats.h"

namespace kd::batch {

struct RenderRequest {
  std::string SimPath;
  RunSettings Run;  // Parameters and Zoom come from the file, then --set
  FrameChoice Frames;
  const PictureFormat* Format = &DefaultPictureFormat();
  std::string OutDir = ".";
  std::string MoviePath;      // empty: no film
  bool ForAnyPlayer = false;  // an MP4 of 4:2:0 at twice the size
  int FramesPerSecond = 25;
  int SnapshotsEvery = 0;       // 0: none
  bool Quiet = false;           // no diagnosis line on standard error
  std::string DiagnosticsPath;  // empty: no diagnosis CSV
};

// STEM-NNNNNN.EXT in the folder: the step in six digits.
std::string StepFileName(const std::string& folder, const std::string& stem, int step, const std::string& extension);

// Makes the folder when it is missing and tests that a file can be saved there.
void PrepareOutputFolder(const std::string& folder);

// Runs it and returns a line that says what was written and where; the
// diagnosis line (unless Quiet) goes to `diagnosis`.
std::string Render(const RenderRequest& request, const std::string& stem, std::ostream& diagnosis);

}  // namespace kd::batch
