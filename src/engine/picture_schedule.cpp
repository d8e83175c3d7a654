#include "engine/picture_schedule.h"

#include <cmath>

namespace kd {

int ScheduledPictureStep(int k, int n, int numberOfSteps) {
  if (n <= 1) return k == 1 ? 1 : 0;  // the even spacing below would divide by zero
  if (k < 1 || k > n) return 0;
  const long double fraction = static_cast<long double>(k - 1) / (n - 1);
  return static_cast<int>(std::nearbyint(fraction * (numberOfSteps - 1) + 0.51L));
}

}  // namespace kd
