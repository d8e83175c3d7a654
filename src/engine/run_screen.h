// Everything drawn on a run's picture: the fixed layout, the axes, the
// particles as points or tails, the scale value and the time, into an
// indexed frame of 640x480.
#pragma once

#include <string>

#include "engine/simulation.h"
#include "raster/frame.h"

namespace kd {

// Every last-plotted place to OffScreenPlace.
void ResetLastPlotted(Simulation& sim);

void DrawRunScreen(const raster::IndexedFrame& frame, const ViewState& view);
void DrawAxes(const raster::IndexedFrame& frame, const ViewState& view);
// Particles first .. first + count - 1 of a galaxy, in that order; in points
// mode each is erased at its last place first.
void PlotParticles(Simulation& sim, const raster::IndexedFrame& frame, int galaxy, int first, int count);
void PlotParticle(Simulation& sim, const raster::IndexedFrame& frame, int galaxy, int k);
void PlotAllParticles(Simulation& sim, const raster::IndexedFrame& frame);
void RedrawView(Simulation& sim, const raster::IndexedFrame& frame);
void ShowScaleValue(const raster::IndexedFrame& frame, float zoom);
std::string ScaleValueText(float zoom, int& column);  // the text and where it starts
void ShowElapsedTime(const raster::IndexedFrame& frame, const std::string& text);
// The elapsed time of a run after `steps` steps of `step`: 1.14 x step x
// steps million years as a whole number, or "*****" beyond five characters.
std::string ElapsedTimeText(float step, int steps);

}  // namespace kd
