#include "engine/run_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/graphics.h"
#include "platform/pixels.h"
#include "engine/construction.h"
#include "engine/parameters.h"
#include "engine/view.h"

namespace kd {

PlottedPlaces LastPlotted[3];

void AttachLastPlotted(int galaxy, void* columns, void* rows) {
  LastPlotted[galaxy] = {static_cast<int16_t*>(columns), static_cast<int16_t*>(rows)};
}

void ResetLastPlotted() {
  for (int g = 1; g <= 2; ++g) {
    if (LastPlotted[g].Column == nullptr || LastPlotted[g].Row == nullptr) continue;
    std::fill_n(LastPlotted[g].Column, MaxParticles, OffScreenColumn);
    std::fill_n(LastPlotted[g].Row, MaxParticles, OffScreenRow);
  }
}

namespace {

constexpr uint8_t Black = 0, LightGrey = 7, Green = 2;

// The axes' own central projection from 42 units, centred at (47, 47).
void PlaceAxisEnd(const AxisEnd& e, int& column, int& row) {
  const double scale = 42.0 / (42.0 - e.Z);
  column = static_cast<int>(std::nearbyint(47 + e.X * scale));
  row = static_cast<int>(std::nearbyint(47 - e.Y * scale));
}

}  // namespace

void DrawRunScreen() {
  SetBkColor(Black);
  SetColor(LightGrey);
  OutTextXY(320, 1, "million years");
  SetFillStyle(SolidFill, Black);
  OutTextXY(156, 470, "kpc");
  ShowScaleValue();
  Line(30, 470, 30, 476);
  Line(30, 473, 90, 473);
  Line(90, 470, 90, 476);
  DrawAxes();
}

void DrawAxes() {
  SetColor(Black);
  SetFillStyle(SolidFill, Black);
  FillEllipse(51, 51, 51, 51);
  SetColor(LightGrey);
  static const char* const Labels[3] = {"X", "Y", "Z"};
  for (int a = 0; a < 3; ++a) {
    int plusColumn, plusRow, minusColumn, minusRow;
    PlaceAxisEnd(View.AxisEnds[2 * a], plusColumn, plusRow);
    PlaceAxisEnd(View.AxisEnds[2 * a + 1], minusColumn, minusRow);
    Line(plusColumn, plusRow, minusColumn, minusRow);
    SetColor(Green);
    OutTextXY(plusColumn + 2, plusRow + 2, Labels[a]);
    SetColor(LightGrey);
  }
}

void PlotParticles(int galaxy, int first, int count) {
  const Projection view = CurrentProjection();
  const ParticleSet& p = Particles[galaxy];
  PlottedPlaces& last = LastPlotted[galaxy];
  const bool points = Run.DisplayOfParticles == Points;
  const uint8_t colour = Run.Galaxy[galaxy].Color;
  for (int i = first - 1; i < first - 1 + count; ++i) {
    int16_t column, row;
    Project(view, p.X[i], p.Y[i], p.Z[i], column, row);
    // Always erased, also a place drawn again at once: a branch that skips it
    // mispredicts more than the write costs.
    if (points) {
      PlotPixelUncounted(last.Column[i], last.Row[i], Black);
      last.Column[i] = column;
      last.Row[i] = row;
    }
    PlotPixelUncounted(column, row, colour);
  }
  ++vga::Display.Changes;
}

void PlotParticle(int galaxy, int k) { PlotParticles(galaxy, k, 1); }

void PlotAllParticles() {
  for (int g : {2, 1}) PlotParticles(g, 1, Run.Galaxy[g].ParticleCount);
}

void RedrawView() {
  DrawAxes();
  PlotAllParticles();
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

void ShowScaleValue() {
  Bar(100, 470, 150, 479);
  int column;
  const std::string text = ScaleValueText(View.Zoom, column);
  OutTextXY(column, 470, text);
}

void ShowElapsedTime(const std::string& text) {
  Bar(275, 1, 315, 7);
  OutTextXY(275, 1, text);
}

}  // namespace kd
