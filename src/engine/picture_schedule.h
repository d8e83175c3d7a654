// The steps at which a sequence of pictures is taken: the menus' sequence
// and the companion program's --pictures.
#pragma once

namespace kd {

// t(k): the step after which picture k (1..n) of n is due in a run of
// numberOfSteps, evenly spread from step 1 to the last step; 0 (never) for a
// k beyond the sequence. A sequence of one picture has only
// picture 1, after the first step.
int ScheduledPictureStep(int k, int n, int numberOfSteps);

}  // namespace kd
