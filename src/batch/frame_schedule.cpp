#include "batch/frame_schedule.h"

#include <algorithm>

#include "engine/picture_schedule.h"

namespace kd::batch {

std::vector<bool> EveryKth(int k, int lastStep) {
  std::vector<bool> wanted(static_cast<size_t>(lastStep) + 1, false);
  for (int step = k; step <= lastStep; step += k) wanted[step] = true;
  wanted[lastStep] = true;
  return wanted;
}

std::vector<bool> WantedSteps(const FrameChoice& choice, int lastStep, int fileSteps) {
  if (choice.Every > 0) return EveryKth(choice.Every, lastStep);
  std::vector<bool> wanted(static_cast<size_t>(lastStep) + 1, false);
  if (choice.Pictures > 0) {
    // As the menus' run checks it after every step: picture k is due at t(k)
    // and the count moves on only when it was taken; a sequence longer than
    // the run is cut to one picture a step.
    const int n = std::min(choice.Pictures, std::max(fileSteps, 0));
    int next = 1;
    for (int step = 1; step <= lastStep; ++step)
      if (step == ScheduledPictureStep(next, n, fileSteps)) {
        wanted[step] = true;
        ++next;
      }
    return wanted;
  }
  if (choice.EveryStep) {
    std::fill(wanted.begin() + 1, wanted.end(), true);
    return wanted;
  }
  wanted[lastStep] = true;
  return wanted;
}

}  // namespace kd::batch
