// Known encounters drawn as pictures of a pair: the targets of the fit's
// tests and benchmark. Each is run with more particles and other random
// discs than the fit's candidates, seen from a direction along no axis,
// drawn as log-scaled density, smoothed, on a grey sky with noise.
#pragma once

#include <string>
#include <vector>

#include "batch/fit/fit_model.h"
#include "batch/picture_files.h"

namespace batch_test {

struct SyntheticPair {
  std::string Name;
  kd::batch::EncounterGuess Truth;
  int Width_px = 160, Height_px = 120;
  kd::Pixel Centre1{}, Centre2{};
};

// The three encounters: a prograde equal-mass passage, a 1:4 inclined one,
// a retrograde one.
std::vector<SyntheticPair> SyntheticPairs();

struct SyntheticPicture {
  kd::RgbImage Picture;
  double Scale_kpcPerPx = 0;
  double Velocity_kms = 0;  // core 2 relative to core 1, away from the observer
};
SyntheticPicture DrawSyntheticPair(const SyntheticPair& pair);

}  // namespace batch_test
