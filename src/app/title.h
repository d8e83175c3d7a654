// The graphics title screen with its fade, shown once at start-up.
#pragma once

#include <cstdint>

namespace kd {

struct StarRecord {
  int16_t X1, Y1, X2, Y2;
};
extern const StarRecord StarTable[400];

void TitleScreen();
void FadeStep(int level);

}  // namespace kd
