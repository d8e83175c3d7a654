// Everything drawn on the graphics screen during a run: the fixed layout, the
// axes, the particles as points or tails, the scale value and the time.
#pragma once

#include <cstdint>
#include <string>

namespace kd {

// Where each particle was last plotted in points mode (index k-1).
struct PlottedPlaces {
  int16_t* Column = nullptr;
  int16_t* Row = nullptr;
};
extern PlottedPlaces LastPlotted[3];  // [1] and [2]

void AttachLastPlotted(int galaxy, void* columns, void* rows);  // 10920 bytes each
void ResetLastPlotted();  // every place to OffScreenPlace

void DrawRunScreen();
void DrawAxes();
void PlotParticle(int galaxy, int k);
// PlotParticle for particles first .. first + count - 1, in that order.
void PlotParticles(int galaxy, int first, int count);
void PlotAllParticles();
void RedrawView();
void ShowScaleValue();
std::string ScaleValueText(float zoom, int& column);  // the text and where it starts
void ShowElapsedTime(const std::string& text);

}  // namespace kd
