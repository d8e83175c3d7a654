// An independent two-body computation for orbit tests: the relative orbit of
// two point masses (G = 2, no softening) in double precision, integrated
// with small kick-drift-kick steps until the separation grows again.
#pragma once

#include <cmath>

namespace two_body {

struct Pericentre {
  double Distance, Speed, Time;
};

// d and v: core 2's position and velocity relative to core 1.
inline Pericentre FindPericentre(const double (&start_d)[3], const double (&start_v)[3], double m1, double m2,
                                 double h) {
  const double mu = 2.0 * (m1 + m2);
  double d[3] = {start_d[0], start_d[1], start_d[2]}, v[3] = {start_v[0], start_v[1], start_v[2]};
  const auto kick = [&](double dt) {
    const double r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), k = mu / (r * r * r);
    for (int j = 0; j < 3; ++j) v[j] -= k * d[j] * dt;
  };
  Pericentre best{std::hypot(d[0], d[1], d[2]), std::hypot(v[0], v[1], v[2]), 0};
  for (long n = 1; n < 20'000'000; ++n) {
    kick(h / 2);
    for (int j = 0; j < 3; ++j) d[j] += v[j] * h;
    kick(h / 2);
    const double r = std::hypot(d[0], d[1], d[2]);
    if (r > best.Distance) break;
    best = {r, std::hypot(v[0], v[1], v[2]), n * h};
  }
  return best;
}

// The eccentricity from the speed at the pericentre: v^2 = mu (1 + e) / r_p.
inline double EccentricityAt(const Pericentre& p, double m1, double m2) {
  return p.Speed * p.Speed * p.Distance / (2.0 * (m1 + m2)) - 1;
}

}  // namespace two_body
