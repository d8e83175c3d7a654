// The duration calibration: a standard run timed to measure the machine's
// performance index.
#pragma once

#include <cstdint>

namespace kd {

void AdjustPerformanceIndex();
double ElapsedRunSeconds();
int16_t PerformanceIndexFor(double seconds);  // with the fallback and the 16-bit limit
void WriteStandardParameters();

}  // namespace kd
