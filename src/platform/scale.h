// Whole-number scaling of a picture: each pixel becomes a block of
// scaleX x scaleY pixels, as the window shows it in its sharp scaling.
#pragma once

#include <cstdint>

namespace kd {

// Writes the width x height picture `source` (row after row) scaled by
// scaleX horizontally and scaleY vertically into out, whose rows are
// outPitchPixels apart (at least width * scaleX). Both scales are 1 or more.
void ScalePixels(const uint32_t* source, int width, int height, int scaleX, int scaleY, uint32_t* out,
                 int outPitchPixels);

}  // namespace kd
