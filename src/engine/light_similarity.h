// How alike two pictures of light are, whatever their brightness scale, sky
// background and bright centres: a picture of a galaxy pair and a model's
// particle density are compared on a coarse grid after the same four steps
// (docs/fit.md shows the rule at work):
//   1. smoothed with the binomial kernel 1 4 6 4 1 / 16 in each direction
//      (a Gaussian of one cell), so that a few particles make a surface;
//   2. the sky removed: everything below the median plus two noise sigmas
//      (1.4826 times the median absolute deviation) of the cells counts as
//      nothing, and that level is subtracted from the rest;
//   3. normalised: divided by the 99th percentile of the lit cells and cut at
//      1, so that neither a bright nucleus nor the overall scale matters;
//   4. log-scaled: L = log(1 + x / 0.01) / log(1 + 1 / 0.01), two decades of
//      faint tails weighed alongside the bright discs.
// The similarity is the Pearson correlation of the two L maps over the cells
// where either has light (L above 0.05), ignored cells left out: 1 for the
// same shapes, about 0 for unrelated ones. Ignored cells also stay out of
// the statistics of steps 2 and 3.
#pragma once

#include <cstdint>
#include <vector>

namespace kd {

struct LightMap {
  int Width = 0, Height = 0;
  std::vector<float> Value;  // row 0 first
};

// The whole-number factor by which a picture of this size is reduced so
// that its longer side has at most `largestSide` cells (1 for a small one).
int ReductionFactor(int width_px, int height_px, int largestSide);
// The mean of each factor x factor block (blocks cut by the edge average
// what they hold): ceil(width / factor) x ceil(height / factor) cells.
LightMap ReduceByBlocks(const float* light, int width_px, int height_px, int factor);
// Cells that hold any ignored pixel (non-zero in `ignoredPixels`).
std::vector<uint8_t> ReduceMask(const std::vector<uint8_t>& ignoredPixels, int width_px, int height_px, int factor);

// Steps 1 to 4 in place; `ignore` is empty or one flag per cell.
void PrepareLight(LightMap& map, const std::vector<uint8_t>& ignore);
constexpr float LitLevel = 0.05f;
// The correlation of two prepared maps of one size, 0 when fewer than 16
// cells are lit or either map is flat there.
double LightSimilarity(const LightMap& a, const LightMap& b, const std::vector<uint8_t>& ignore);

}  // namespace kd
