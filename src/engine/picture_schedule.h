// The steps at which a sequence of pictures is taken, for callers outside
// the menus (the menus' own schedule gives the same steps; a test holds the
// two together).
#pragma once

namespace kd {

// Picture k (1..n) of n over a run of numberOfSteps: evenly spread from step
// 1 to the last step; 0 for no picture. A sequence of one picture has only
// picture 1, after the first step.
int ScheduledPictureStep(int k, int n, int numberOfSteps);

}  // namespace kd
