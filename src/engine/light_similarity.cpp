/*
 * Measures how alike two pictures are in their distribution of light. ReduceByBlocks and
 * ReduceMask bring pixels and mask onto the same coarse grid, PrepareLight smooths a map, removes
 * its background and compresses its range in place, and LightSimilarity correlates the ranks of
 * the lit cells. Cells are matched by index, so both maps and any non-empty mask must have the
 * same dimensions; an empty mask ignores nothing.
 */
#include "engine/light_similarity.h"

#include <algorithm>
#include <cmath>

namespace kd {

namespace {

constexpr double Faintest = 0.01;  // step 4's two decades
constexpr int FewestLitCells = 16;

// One pass of 1 4 6 4 1 along rows (step 1 along columns), the weights that
// fall off the edge left out and the rest renormalised.
void SmoothAlong(const std::vector<float>& from, std::vector<float>& to, int width, int height, bool columns) {
  static constexpr float Weights[5] = {1, 4, 6, 4, 1};
  const int length = columns ? height : width, lines = columns ? width : height;
  // These two strides let one loop serve both directions: in a map 100 wide, the column pass moves
  // 100 elements between neighbours and 1 between lines.
  const size_t step = columns ? static_cast<size_t>(width) : 1, lineStep = columns ? 1 : static_cast<size_t>(width);
  for (int line = 0; line < lines; ++line) {
    const size_t base = line * lineStep;
    for (int i = 0; i < length; ++i) {
      float sum = 0, weight = 0;
      for (int k = -2; k <= 2; ++k) {
        const int j = i + k;
        if (j < 0 || j >= length) continue;
        sum += Weights[k + 2] * from[base + j * step];
        weight += Weights[k + 2];
      }
      // At the first cell only the weights 6, 4 and 1 remain, and dividing by their sum 11 keeps a
      // uniform map uniform up to its edges. The two vectors must be distinct, since later cells
      // still need the unsmoothed values.
      to[base + i * step] = sum / weight;
    }
  }
}

// The value at quantile q (0..1) of `values` (reordered).
float Quantile(std::vector<float>& values, double q) {
  if (values.empty()) return 0;
  // For ten values and q = 0.5 this is index 5, the sixth smallest; the limit keeps q = 1 inside
  // the vector.
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(q * static_cast<double>(values.size())));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}

bool Ignored(const std::vector<uint8_t>& ignore, size_t i) { return !ignore.empty() && ignore[i]; }

}  // namespace

int ReductionFactor(int width_px, int height_px, int largestSide) {
  const int side = std::max(width_px, height_px);
  // Rounds up so that the reduced side does not exceed the limit: 1000 pixels with a limit of 256
  // give factor 4 and 250 cells. Smaller pictures keep factor 1.
  return std::max(1, (side + largestSide - 1) / largestSide);
}

LightMap ReduceByBlocks(const float* light, int width_px, int height_px, int factor) {
  LightMap map;
  // Rounding up gives the leftover pixels a cell of their own: 10 pixels at factor 4 make 3 cells,
  // the last covering 2.
  map.Width = (width_px + factor - 1) / factor;
  map.Height = (height_px + factor - 1) / factor;
  map.Value.assign(static_cast<size_t>(map.Width) * map.Height, 0.0f);
  std::vector<float> count(map.Value.size(), 0.0f);
  for (int y = 0; y < height_px; ++y)
    for (int x = 0; x < width_px; ++x) {
      const size_t cell = static_cast<size_t>(y / factor) * map.Width + x / factor;
      map.Value[cell] += light[static_cast<size_t>(y) * width_px + x];
      count[cell] += 1;
    }
  // Each cell covers at least one pixel, so the count is not zero, and a partial cell at the edge
  // is averaged over its own pixels.
  for (size_t i = 0; i < count.size(); ++i) map.Value[i] /= count[i];
  return map;
}

// A single ignored pixel marks its whole cell. The mask passed in needs an entry for every pixel,
// and the grid must be rounded as in ReduceByBlocks.
std::vector<uint8_t> ReduceMask(const std::vector<uint8_t>& ignoredPixels, int width_px, int height_px, int factor) {
  const int width = (width_px + factor - 1) / factor, height = (height_px + factor - 1) / factor;
  std::vector<uint8_t> cells(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < height_px; ++y)
    for (int x = 0; x < width_px; ++x)
      if (ignoredPixels[static_cast<size_t>(y) * width_px + x])
        cells[static_cast<size_t>(y / factor) * width + x / factor] = 1;
  return cells;
}

void PrepareLight(LightMap& map, const std::vector<uint8_t>& ignore) {
  std::vector<float> scratch(map.Value.size());
  // The mask enters only the statistics below; ignored cells are smoothed and scaled like the
  // others.
  SmoothAlong(map.Value, scratch, map.Width, map.Height, false);
  SmoothAlong(scratch, map.Value, map.Width, map.Height, true);

  std::vector<float> values;
  values.reserve(map.Value.size());
  for (size_t i = 0; i < map.Value.size(); ++i)
    if (!Ignored(ignore, i)) values.push_back(map.Value[i]);
  const float median = Quantile(values, 0.5);
  for (float& v : values) v = std::fabs(v - median);
  // The values now hold distances from the median, so their own median is the median absolute
  // deviation; 1.4826 turns it into a standard deviation for normal noise. Median 10 and deviation
  // 1 put the sky at about 12.97.
  const float sky = median + 2 * 1.4826f * Quantile(values, 0.5);

  values.clear();
  for (size_t i = 0; i < map.Value.size(); ++i) {
    float& v = map.Value[i];
    v = std::max(0.0f, v - sky);
    if (v > 0 && !Ignored(ignore, i)) values.push_back(v);
  }
  // Using the 99% quantile rather than the maximum keeps a few very bright cells from setting the
  // scale. If nothing is above the sky this is 0, and the whole map becomes 0.
  const float reference = Quantile(values, 0.99);
  const double top = std::log1p(1 / Faintest);
  for (float& v : map.Value) {
    const double x = reference > 0 ? std::min(1.0, v / double{reference}) : 0.0;
    // Maps 0 to 0 and 1 to 1 while lifting faint light: a tenth of the reference gives ln(11) /
    // ln(101), about 0.52.
    v = static_cast<float>(std::log1p(x / Faintest) / top);
  }
}

namespace {

// Each value's rank among all (0-based), ties sharing their mean rank.
void Ranks(std::vector<std::pair<float, uint32_t>>& order, std::vector<double>& rank) {
  std::sort(order.begin(), order.end());
  rank.resize(order.size());
  for (size_t first = 0; first < order.size();) {
    size_t last = first;
    while (last + 1 < order.size() && order[last + 1].first == order[first].first) ++last;
    const double shared = (static_cast<double>(first) + static_cast<double>(last)) / 2;
    // Values 0.2, 0.5, 0.5, 0.9 get ranks 0, 1.5, 1.5, 3. The second members must be the numbers 0
    // to n-1, each once, as they index the result.
    for (size_t k = first; k <= last; ++k) rank[order[k].second] = shared;
    first = last + 1;
  }
}

}  // namespace

double LightSimilarity(const LightMap& a, const LightMap& b, const std::vector<uint8_t>& ignore) {
  std::vector<std::pair<float, uint32_t>> orderA, orderB;
  for (size_t i = 0; i < a.Value.size(); ++i) {
    // A cell lit in just one map still takes part, so light missing from the other can lower the
    // result; cells dark in both are left out.
    if (Ignored(ignore, i) || !(a.Value[i] > LitLevel || b.Value[i] > LitLevel)) continue;
    // Numbers the kept cells without gaps and gives a pair the same number in both lists, so their
    // ranks still match after each list is sorted separately.
    const auto n = static_cast<uint32_t>(orderA.size());
    orderA.emplace_back(a.Value[i], n);
    orderB.emplace_back(b.Value[i], n);
  }
  const size_t n = orderA.size();
  if (n < FewestLitCells) return 0;
  std::vector<double> rankA, rankB;
  Ranks(orderA, rankA);
  Ranks(orderB, rankB);
  // The ranks 0 to n-1 average (n - 1) / 2, which is 7.5 for 16 cells; shared ranks leave that
  // mean unchanged.
  const double mean = (static_cast<double>(n) - 1) / 2;
  double va = 0, vb = 0, cov = 0;
  for (size_t i = 0; i < n; ++i) {
    const double x = rankA[i] - mean, y = rankB[i] - mean;
    va += x * x, vb += y * y, cov += x * y;
  }
  // If all kept cells of one map are equal, their ranks do not vary and the division below would
  // be by zero.
  if (!(va > 0 && vb > 0)) return 0;
  return cov / std::sqrt(va * vb);
}

}  // namespace kd
