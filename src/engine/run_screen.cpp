#include "engine/run_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <type_traits>

#include "engine/project_wasm.h"
#include "raster/draw.h"
#include "raster/palette.h"

namespace kd {

void ResetLastPlotted(Simulation& sim) {
  for (int g = 1; g <= 2; ++g) {
    std::fill_n(sim.LastPlotted[g].Column, sim.Capacity, OffScreenColumn);
    std::fill_n(sim.LastPlotted[g].Row, sim.Capacity, OffScreenRow);
  }
}

namespace {

// The run screen draws in light grey on black, its axis labels in green.
using raster::Black, raster::LightGrey, raster::Green;

// The axes' own central projection from 42 units, centred at (47, 47).
void PlaceAxisEnd(const AxisEnd& e, int& column, int& row) {
  const double scale = 42.0 / (42.0 - e.Z);
  column = static_cast<int>(std::nearbyint(47 + e.X * scale));
  row = static_cast<int>(std::nearbyint(47 - e.Y * scale));
}

}  // namespace

void DrawRunScreen(const raster::IndexedFrame& frame, const ViewState& view) {
  raster::DrawBitmapText(frame, 320, 1, "million years", LightGrey, 1);
  raster::DrawBitmapText(frame, 156, 470, "kpc", LightGrey, 1);
  ShowScaleValue(frame, view.Zoom);
  raster::DrawLine(frame, 30, 470, 30, 476, LightGrey);
  raster::DrawLine(frame, 30, 473, 90, 473, LightGrey);
  raster::DrawLine(frame, 90, 470, 90, 476, LightGrey);
  DrawAxes(frame, view);
}

void DrawAxes(const raster::IndexedFrame& frame, const ViewState& view) {
  raster::FillEllipseArea(frame, 51, 51, 51, 51, Black);
  raster::DrawEllipseOutline(frame, 51, 51, 51, 51, Black);
  constexpr std::string_view Labels = "XYZ";
  for (int a = 0; a < 3; ++a) {
    int plusColumn, plusRow, minusColumn, minusRow;
    PlaceAxisEnd(view.AxisEnds[2 * a], plusColumn, plusRow);
    PlaceAxisEnd(view.AxisEnds[2 * a + 1], minusColumn, minusRow);
    raster::DrawLine(frame, plusColumn, plusRow, minusColumn, minusRow, LightGrey);
    raster::DrawBitmapText(frame, plusColumn + 2, plusRow + 2, Labels.substr(a, 1), Green, 1);
  }
}

namespace {
enum class Marking { None, EveryWrite, Changes };
}  // namespace

void PlotParticles(Simulation& sim, const raster::IndexedFrame& frame, int galaxy, int first, int count) {
  const Projection view = CurrentProjection(sim.View);
  // Everything the loop reads is held in locals: a byte written to the frame
  // may alias any memory, so fields read through references would be read
  // again after every pixel.
  const ParticleSet p = sim.Particles[galaxy];
  int16_t* const lastColumn = sim.LastPlotted[galaxy].Column;
  int16_t* const lastRow = sim.LastPlotted[galaxy].Row;
  const bool points = sim.Run.DisplayOfParticles == DisplayMode::Points;
  const uint8_t colour = sim.Run.Galaxy[galaxy].Color & 15;
  uint8_t* const pixels = frame.Pixels;
  uint8_t* const touchedBlocks = frame.TouchedBlocks;
  const unsigned width = static_cast<unsigned>(frame.Width), height = static_cast<unsigned>(frame.Height);
  // The loop once for each way of marking the touched pixels, so that none
  // tests for it at every pixel. Points erase and draw, and nearly every
  // write changes its pixel; tails mostly land on a pixel that their trail
  // has already coloured, and marking only the changes spares the window
  // converting those blocks.
  const auto plot = [&](auto marking) {
    constexpr Marking Marks = decltype(marking)::value;
    const auto putAt = [=](unsigned at, uint8_t c) {
      if constexpr (Marks == Marking::Changes)
        touchedBlocks[at >> raster::TouchedBlockShift] |= static_cast<uint8_t>(pixels[at] != c);
      pixels[at] = c;
      if constexpr (Marks == Marking::EveryWrite) touchedBlocks[at >> raster::TouchedBlockShift] = 1;
    };
    const auto put = [=](int x, int y, uint8_t c) {
      if (static_cast<unsigned>(x) < width && static_cast<unsigned>(y) < height) putAt(y * width + x, c);
    };
    int i = first - 1;
    const int end = first - 1 + count;
#ifdef KD_HAVE_WASM_PROJECTION
    // Four particles projected at once, their pixels' offsets and whether
    // they lie in the frame worked out together; the stores stay in order.
    const ProjectionLanes lanes = LanesOf(view);
    const v128_t frameWidth = wasm_i32x4_splat(static_cast<int>(width));
    const v128_t frameHeight = wasm_i32x4_splat(static_cast<int>(height));
    // The offsets of four places in the frame, worked out once for all four
    // lanes rather than again in each lane's branch below.
    const auto offsets = [&](v128_t column, v128_t row, int32_t* at) {
      wasm_v128_store(at, simd128::Opaque(wasm_i32x4_add(wasm_i32x4_mul(row, frameWidth), column)));
    };
    for (; i + 4 <= end; i += 4) {
      v128_t column, row;
      ProjectFour(lanes, p.X + i, p.Y + i, p.Z + i, column, row);
      alignas(16) int32_t at[4], lastAt[4];
      offsets(column, row, at);
      // The projection's places are never negative: the cheaper signed test.
      const int inside = wasm_i32x4_bitmask(
          wasm_v128_and(wasm_i32x4_lt(column, frameWidth), wasm_i32x4_lt(row, frameHeight)));
      int lastInside = 0;
      if (points) {
        // The last places as stored, tested as put() tests them.
        const v128_t lastColumns = wasm_i32x4_extend_low_i16x8(wasm_v128_load64_zero(lastColumn + i));
        const v128_t lastRows = wasm_i32x4_extend_low_i16x8(wasm_v128_load64_zero(lastRow + i));
        offsets(lastColumns, lastRows, lastAt);
        lastInside = wasm_i32x4_bitmask(
            wasm_v128_and(wasm_u32x4_lt(lastColumns, frameWidth), wasm_u32x4_lt(lastRows, frameHeight)));
        wasm_v128_store64_lane(lastColumn + i, wasm_i16x8_narrow_i32x4(column, column), 0);
        wasm_v128_store64_lane(lastRow + i, wasm_i16x8_narrow_i32x4(row, row), 0);
      }
      for (int k = 0; k < 4; ++k) {
        if (lastInside >> k & 1) putAt(lastAt[k], Black);
        if (inside >> k & 1) putAt(at[k], colour);
      }
    }
#endif
    for (; i < end; ++i) {
      int16_t column, row;
      Project(view, p.X[i], p.Y[i], p.Z[i], column, row);
      // Always erased, also a place drawn again at once: a branch that skips
      // it mispredicts more than the write costs.
      if (points) {
        put(lastColumn[i], lastRow[i], Black);
        lastColumn[i] = column;
        lastRow[i] = row;
      }
      put(column, row, colour);
    }
  };
  if (touchedBlocks == nullptr) plot(std::integral_constant<Marking, Marking::None>{});
  else if (points) plot(std::integral_constant<Marking, Marking::EveryWrite>{});
  else plot(std::integral_constant<Marking, Marking::Changes>{});
}

void PlotParticle(Simulation& sim, const raster::IndexedFrame& frame, int galaxy, int k) {
  PlotParticles(sim, frame, galaxy, k, 1);
}

void PlotAllParticles(Simulation& sim, const raster::IndexedFrame& frame) {
  for (int g : {2, 1}) PlotParticles(sim, frame, g, 1, sim.Run.Galaxy[g].ParticleCount);
}

void RedrawView(Simulation& sim, const raster::IndexedFrame& frame) {
  DrawAxes(frame, sim.View);
  PlotAllParticles(sim, frame);
}

std::string ScaleValueText(float zoom, int& column) {
  const double v = 10.0 / zoom;  // kpc that the 60-pixel bar stands for
  int width, decimals;
  if (v < 0.9995) width = 4, decimals = 3, column = 110;
  else if (v < 9.995) width = 3, decimals = 2, column = 118;
  else if (v < 99.95) width = 3, decimals = 1, column = 118;
  else if (v < 999.5) width = 3, decimals = 0, column = 126;
  else width = 4, decimals = 0, column = 118;
  char text[64];  // a zoom from a parameter file is not range-tested: room for any double
  std::snprintf(text, sizeof text, "%*.*f", width, decimals, v);
  return text;
}

void ShowScaleValue(const raster::IndexedFrame& frame, float zoom) {
  raster::FillBar(frame, 100, 470, 150, 479, Black);
  int column;
  const std::string text = ScaleValueText(zoom, column);
  raster::DrawBitmapText(frame, column, 470, text, LightGrey, 1);
}

void ShowElapsedTime(const raster::IndexedFrame& frame, const std::string& text) {
  raster::FillBar(frame, 275, 1, 315, 7, Black);
  raster::DrawBitmapText(frame, 275, 1, text, LightGrey, 1);
}

std::string ElapsedTimeText(float step, int steps) {
  // The run screen clears five characters for the time (x 275..315), just
  // before "million years" at 320.
  constexpr size_t Width = 5;
  const long double millionYears = std::nearbyint(1.14L * step * steps);
  // A step from a file is any finite float: the range test keeps the
  // conversion defined and the text off "million years".
  if (!(std::fabs(millionYears) < 100000)) return std::string(Width, '*');
  const std::string text = std::to_string(static_cast<long long>(millionYears));
  return text.size() <= Width ? text : std::string(Width, '*');
}

}  // namespace kd
