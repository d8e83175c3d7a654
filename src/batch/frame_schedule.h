// At which steps a run's frames (and snapshots) fall due.
#pragma once

#include <vector>

namespace kd::batch {

struct FrameChoice {
  int Every = 0;           // --every K: K, 2K, ... and the last step
  int Pictures = 0;        // --pictures N: the menus' sequence of N pictures
  bool EveryStep = false;  // a film without either: every step
};

// wanted[step] for step 0..lastStep: the final step alone when nothing is
// chosen. `fileSteps` is the file's step count, which the sequence's spacing
// uses (lastStep is at least 1 even where it is below).
std::vector<bool> WantedSteps(const FrameChoice& choice, int lastStep, int fileSteps);

// K, 2K, ... and the last step (for snapshots); K >= 1.
std::vector<bool> EveryKth(int k, int lastStep);

}  // namespace kd::batch
