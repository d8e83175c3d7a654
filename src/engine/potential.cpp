/*
 * Evaluates pull, potential, density, dispersion and drag for four spherical mass profiles,
 * without any shared state. PullFactor is the base: EnclosedGM and CircularSpeed are derived from
 * it, and MutualPotentialG integrates the product of two enclosed masses. DragFactor combines
 * GDensity with VelocityDispersion. A logarithmic halo is given by its whole GM, from which its
 * v0^2 is worked out at each use, so a change to one of its formulas must keep the others
 * consistent.
 */
#include "engine/potential.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kd {

namespace {

constexpr double Pi = std::numbers::pi;

// GM(<r) / r^3 of a Plummer sphere (and of a softened point) of scale s.
double PlummerFactor(double gm, double r, double s) {
  const double q = r * r + s * s;
  // With r and s both 0 there is no direction to pull in, and 0 avoids the division. For r = 3, s
  // = 4 the result is gm / 125.
  return q > 0 ? gm / (q * std::sqrt(q)) : 0;
}

// Hernquist (1990) eq. 10 in units of GM / (12 a), at x = r / a: the closed
// form cancels to 1/x^5 of its size at large x, where its series in 1/x
// (exact to 1e-9 from x = 15 on) takes over.
double HernquistDispersionBracket(double x) {
  if (x >= 15) {
    const double y = 1 / x;
    constexpr double c[] = {12.0 / 5,   -14.0 / 5,   102.0 / 35,  -207.0 / 70,
                            125.0 / 42, -209.0 / 70, 329.0 / 110, -494.0 / 165};
    double sum = 0;
    // Horner's scheme from the highest power down; the last factor y makes the leading term 12 /
    // (5 x).
    for (int i = 7; i >= 0; --i) sum = sum * y + c[i];
    return sum * y;
  }
  // Needs x > 0, which VelocityDispersion ensures; log1p keeps the digits that log(1 + 1/x) would
  // lose when 1/x is small.
  return 12 * x * std::pow(1 + x, 3) * std::log1p(1 / x) - x / (1 + x) * (25 + 52 * x + 42 * x * x + 12 * x * x * x);
}

// v0^2 of a logarithmic halo, of the sign of its mass (a mass of 0 or below
// in a parameter file pulls with 0 or pushes, as a point mass does).
double LogarithmicSpeedSquared(const Profile& p, double gm) {
  const double rc = p.Scale_kpc, rt = p.Truncation_kpc;
  // The whole GM solved for v0^2: rc = 3, rt = 4 and gm = 64 give 64 * 25 / 64 = 25. LogarithmicGM
  // is the inverse and turns v0 = 5 back into 64.
  return gm * (rc * rc + rt * rt) / (rt * rt * rt);
}

// Profiles without a cut count as inside everywhere. The radius rt itself is outside, which does
// not matter for pull and potential, as both are continuous there.
bool InsideHalo(const Profile& p, double r) { return p.Kind != ProfileKind::Logarithmic || r < p.Truncation_kpc; }

}  // namespace

// Compares against ProfileName, so each spelling is kept in one place; a new kind must also join
// this list to be found. The match is exact, including case.
std::optional<ProfileKind> ProfileNamed(std::string_view name) {
  for (ProfileKind kind : {ProfileKind::Point, ProfileKind::Plummer, ProfileKind::Hernquist, ProfileKind::Logarithmic})
    if (name == ProfileName(kind)) return kind;
  return std::nullopt;
}

std::string_view ProfileName(ProfileKind kind) {
  switch (kind) {
    case ProfileKind::Plummer: return "plummer";
    case ProfileKind::Hernquist: return "hernquist";
    case ProfileKind::Logarithmic: return "logarithmic";
    case ProfileKind::Point: break;
  }
  return "point";
}

double LogarithmicSpeed(const Profile& p, double gm) { return std::sqrt(LogarithmicSpeedSquared(p, gm)); }

double LogarithmicGM(const Profile& p, double v0) {
  const double rc = p.Scale_kpc, rt = p.Truncation_kpc;
  return v0 * v0 * rt * rt * rt / (rc * rc + rt * rt);
}

double PullFactor(const Profile& p, double gm, double r, double eps) {
  switch (p.Kind) {
    case ProfileKind::Point: return PlummerFactor(gm, r, eps);
    case ProfileKind::Plummer: return PlummerFactor(gm, r, p.Scale_kpc);
    case ProfileKind::Hernquist: {
      const double a = p.Scale_kpc;
      // One r cancels from GM(<r) / r^3, leaving a factor that grows without limit towards the
      // centre, hence the separate 0 there.
      return r > 0 ? gm / (r * (r + a) * (r + a)) : 0;
    }
    case ProfileKind::Logarithmic: {
      if (!InsideHalo(p, r)) return gm / (r * r * r);
      // For rc = 3, rt = 4, gm = 64, v0^2 is 25: r = 1 gives 25 / 10 = 2.5, and towards r = 4 it
      // tends to 25 / 25 = 1, the same as 64 / 4^3 outside.
      return LogarithmicSpeedSquared(p, gm) / (p.Scale_kpc * p.Scale_kpc + r * r);
    }
  }
  return 0;
}

// A gm of 1 yields the fraction of the mass within r, which is how PullsOf uses it.
double EnclosedGM(const Profile& p, double gm, double r, double eps) { return PullFactor(p, gm, r, eps) * r * r * r; }

double PotentialAt(const Profile& p, double gm, double r, double eps) {
  const double a = p.Scale_kpc;
  switch (p.Kind) {
    case ProfileKind::Point: return -gm / std::sqrt(r * r + eps * eps);
    case ProfileKind::Plummer: return -gm / std::sqrt(r * r + a * a);
    case ProfileKind::Hernquist: return -gm / (r + a);
    case ProfileKind::Logarithmic: {
      const double rt = p.Truncation_kpc;
      if (!InsideHalo(p, r)) return -gm / r;
      // The logarithm vanishes at r = rt, so the value there is -gm / rt and joins the point-mass
      // branch without a step.
      return LogarithmicSpeedSquared(p, gm) / 2 * std::log((a * a + r * r) / (a * a + rt * rt)) - gm / rt;
    }
  }
  return 0;
}

double MutualPotentialG(const Profile& g1, double gm1, const Profile& g2, double gm2, double r, double eps) {
  // The substitution below takes logarithms of ratios to r, so r must be positive; NaN also ends
  // here.
  if (!(r > 0)) return 0;
  // With r' = r e^t the integral is that of GM1(<r') GM2(<r') / r' over
  // t from 0 to 40, plus the rest as point masses (e^-40 of the whole). A
  // logarithmic halo's cut, where the integrand bends, ends a panel.
  constexpr double Nodes[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
  constexpr double Weights[4] = {0.3626837833783620, 0.3137066661925762, 0.2223810344533745, 0.1012285362903763};
  constexpr double End = 40, Panel = 0.25;
  // One power of r' in the denominator is gone because dr' = r' dt.
  const auto integrand = [&](double t) {
    const double rr = r * std::exp(t);
    return EnclosedGM(g1, gm1, rr, eps) * EnclosedGM(g2, gm2, rr, eps) / rr;
  };
  // The t at which r' reaches the halo's cut, or End when there is no cut or r is already at or
  // beyond it.
  const auto cutOf = [&](const Profile& g) {
    return g.Kind == ProfileKind::Logarithmic && g.Truncation_kpc > r ? std::fmin(End, std::log(g.Truncation_kpc / r))
                                                                      : End;
  };
  const double cut1 = cutOf(g1), cut2 = cutOf(g2);
  // In ascending order, so that no piece has a negative length; equal neighbours give an empty
  // piece with no panels.
  const double cuts[4] = {0, std::fmin(cut1, cut2), std::fmax(cut1, cut2), End};
  double sum = 0;
  for (int k = 0; k < 3; ++k) {
    const double from = cuts[k], to = cuts[k + 1];
    // With r = 10 and a cut at 50, the first piece ends at ln 5 = 1.609 and gets 7 panels of about
    // 0.23.
    const int panels = static_cast<int>(std::ceil((to - from) / Panel));
    const double h = (to - from) / std::max(panels, 1);
    for (int j = 0; j < panels; ++j) {
      const double mid = from + (j + 0.5) * h;
      for (int i = 0; i < 4; ++i)
        sum += Weights[i] * h / 2 * (integrand(mid - Nodes[i] * h / 2) + integrand(mid + Nodes[i] * h / 2));
    }
  }
  return -(sum + gm1 * gm2 / (r * std::exp(End)));
}

double CircularSpeed(const Profile& p, double gm, double r, double eps) {
  // Equals sqrt(GM(<r) / r) without dividing by r, so the centre gives 0. A negative gm gives NaN.
  return std::sqrt(PullFactor(p, gm, r, eps)) * r;
}

double GDensity(const Profile& p, double gm, double r) {
  const double a = p.Scale_kpc;
  switch (p.Kind) {
    case ProfileKind::Point: return 0;
    case ProfileKind::Plummer: return 3 * gm / (4 * Pi * a * a * a) * std::pow(1 + r * r / (a * a), -2.5);
    // The density diverges as 1/r at the centre; DragFactor tests for this infinity and returns no
    // drag.
    case ProfileKind::Hernquist: return r > 0 ? gm * a / (2 * Pi * r * std::pow(r + a, 3)) : INFINITY;
    case ProfileKind::Logarithmic: {
      if (!InsideHalo(p, r)) return 0;
      const double w = a * a + r * r;
      return LogarithmicSpeedSquared(p, gm) / (4 * Pi) * (3 * a * a + r * r) / (w * w);
    }
  }
  return 0;
}

double VelocityDispersion(const Profile& p, double gm, double r) {
  const double a = p.Scale_kpc;
  switch (p.Kind) {
    case ProfileKind::Point: return 0;
    case ProfileKind::Plummer: return std::sqrt(std::fmax(0.0, gm / (6 * std::sqrt(r * r + a * a))));
    case ProfileKind::Hernquist:
      return r > 0 ? std::sqrt(std::fmax(0.0, gm / (12 * a) * HernquistDispersionBracket(r / a))) : 0;
    case ProfileKind::Logarithmic: {
      if (!InsideHalo(p, r)) return 0;
      const double rt = p.Truncation_kpc, w = a * a + r * r, wt = a * a + rt * rt;
      // At r = rt, w equals wt and the difference becomes 0, so the dispersion falls to 0 at the
      // cut. Rounding may take it just below, which the fmax before the root absorbs.
      const double s2 = LogarithmicSpeedSquared(p, gm) / 2 * ((2 * a * a + r * r) - w * w * (a * a + wt) / (wt * wt)) /
                        (3 * a * a + r * r);
      return std::sqrt(std::fmax(0.0, s2));
    }
  }
  return 0;
}

double DragFactor(const Profile& host, double gmHost, double r, double gmSatellite, double speed,
                  double coulombLogarithm) {
  const double gRho = GDensity(host, gmHost, r);
  // Stops a density that is zero, negative, NaN or infinite before it reaches the formula.
  if (!(gRho > 0) || !std::isfinite(gRho)) return 0;
  const double sigma = VelocityDispersion(host, gmHost, r);
  const double strength = 4 * Pi * gmSatellite * gRho * coulombLogarithm;
  // Without random motion the bracket tends to 1, leaving strength / v^3; a body at rest gets 0
  // instead of a division by zero.
  if (!(sigma > 0)) return speed > 0 ? strength / (speed * speed * speed) : 0;
  // [erf(X) - 2X/sqrt(pi) e^(-X^2)] / X^3, by its series where it cancels.
  const double x = speed / (std::numbers::sqrt2 * sigma);
  const double share = x < 1e-2 ? (4.0 / 3 - 4.0 / 5 * x * x) / std::sqrt(Pi)
                                : (std::erf(x) - 2 * x / std::sqrt(Pi) * std::exp(-x * x)) / (x * x * x);
  // v^3 is written as X^3 (sqrt(2) sigma)^3, with X^3 already inside share, so nothing divides by
  // the speed when it goes to 0.
  return strength * share / (2 * std::numbers::sqrt2 * sigma * sigma * sigma);
}

}  // namespace kd
