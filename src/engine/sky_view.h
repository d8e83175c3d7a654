// A view of the scene from any direction, placed so that the two cores land
// on two given pixels of a picture: the projected separation and position
// angle of the pair fix the picture's scale and rotation. Orthographic.
#pragma once

#include <optional>

namespace kd {

struct Pixel {
  double Column, Row;  // row 0 at the top
};

struct SkyView {
  // Unit axes in the scene: Right along growing columns, Up against growing
  // rows, Toward pointing at the observer; Right x Up = Toward.
  double Right[3], Up[3], Toward[3];
  double PixelsPerKpc;
  double Anchor[3];  // the scene point drawn at AnchorPixel (core 1)
  Pixel AnchorPixel;
};

// The unit vector toward the observer from the cosine of its polar angle
// (from +Z) and its azimuth (from +X towards +Y).
void ViewDirection(double cosPolar, double azimuth_deg, double toward[3]);

// The view along `toward` that draws core 1 at `pixel1` and core 2 at
// `pixel2`. None when the cores' projected separation is below
// `smallestSeparation_kpc` (seen almost one behind the other) or the pixels
// coincide.
std::optional<SkyView> ViewThroughCores(const double toward[3], const double core1[3], const double core2[3],
                                        Pixel pixel1, Pixel pixel2, double smallestSeparation_kpc);

inline Pixel PixelOf(const SkyView& v, double x, double y, double z) {
  const double d[3] = {x - v.Anchor[0], y - v.Anchor[1], z - v.Anchor[2]};
  const double right = d[0] * v.Right[0] + d[1] * v.Right[1] + d[2] * v.Right[2];
  const double up = d[0] * v.Up[0] + d[1] * v.Up[1] + d[2] * v.Up[2];
  return {v.AnchorPixel.Column + v.PixelsPerKpc * right, v.AnchorPixel.Row - v.PixelsPerKpc * up};
}

// The component of a vector along the line of sight, positive away from
// the observer (a receding velocity).
inline double AwayFromObserver(const SkyView& v, const double vector[3]) {
  return -(vector[0] * v.Toward[0] + vector[1] * v.Toward[1] + vector[2] * v.Toward[2]);
}

}  // namespace kd
