/*
 * Builds an orthographic view in two stages. A provisional pair of axes is set up across the line
 * of sight, then turned and scaled until the line between the cores matches the line between their
 * pixels. Core 1 becomes the anchor.
 */
#include "engine/sky_view.h"

#include <cmath>
#include <numbers>

namespace kd {

namespace {

void Cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Normalise(double v[3]) {
  const double length = std::sqrt(Dot(v, v));
  for (int i = 0; i < 3; ++i) v[i] /= length;
}

}  // namespace

void ViewDirection(double cosPolar, double azimuth_deg, double toward[3]) {
  const double c = std::fmax(-1.0, std::fmin(1.0, cosPolar)), s = std::sqrt(1 - c * c);
  const double phi = azimuth_deg * std::numbers::pi / 180;
  toward[0] = s * std::cos(phi), toward[1] = s * std::sin(phi), toward[2] = c;
}

std::optional<SkyView> ViewThroughCores(const double toward[3], const double core1[3], const double core2[3],
                                        Pixel pixel1, Pixel pixel2, double smallestSeparation_kpc) {
  SkyView v{};
  for (int i = 0; i < 3; ++i) v.Toward[i] = toward[i];
  Normalise(v.Toward);
  // Any pair of sky axes first; the turn below aligns them with the pixels.
  const double z[3] = {0, 0, 1}, x[3] = {1, 0, 0};
  double e1[3], e2[3];
  // Crossing with z would shrink towards zero for a view near the pole, so x takes over there.
  Cross(std::fabs(v.Toward[2]) < 0.9 ? z : x, v.Toward, e1);
  Normalise(e1);
  Cross(v.Toward, e1, e2);
  const double d[3] = {core2[0] - core1[0], core2[1] - core1[1], core2[2] - core1[2]};
  const double su = Dot(d, e1), sv = Dot(d, e2);
  const double tu = pixel2.Column - pixel1.Column, tv = pixel1.Row - pixel2.Row;  // picture's y up
  const double sky = std::hypot(su, sv), picture = std::hypot(tu, tv);
  // Written as negated comparisons so that NaN, as from a zero `toward`, also gives no view; sky >
  // 0 guards the division below when the limit is 0.
  if (!(sky >= smallestSeparation_kpc && sky > 0) || !(picture > 0)) return std::nullopt;
  // With core 2 along e1 and its pixel straight above core 1's, turn is 90 degrees: Right becomes
  // -e2 and Up becomes e1.
  const double turn = std::atan2(tv, tu) - std::atan2(sv, su), c = std::cos(turn), s = std::sin(turn);
  for (int i = 0; i < 3; ++i) {
    v.Right[i] = c * e1[i] - s * e2[i];
    v.Up[i] = s * e1[i] + c * e2[i];
    v.Anchor[i] = core1[i];
  }
  v.PixelsPerKpc = picture / sky;
  v.AnchorPixel = pixel1;
  return v;
}

}  // namespace kd
