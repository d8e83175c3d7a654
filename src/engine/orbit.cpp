/*
 * Turns a described two-body orbit into the cores' positions and velocities and back again, and a
 * disc's spin axis into its angles and back. StartOfOrbit checks the request and works in doubles,
 * PlaceOrbit narrows the result to the set's floats, and DescribeOrbit reads those floats, so it
 * recovers the request only to float rounding. PlaceOrbit leaves the masses alone: DescribeOrbit
 * finds the same orbit only if the set holds the masses of the request. OrientDisc builds an axis
 * and passes it to SpinDiscAbout, which DiscSpinAxis undoes.
 */
#include "engine/orbit.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace kd {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Degree = Pi / 180;
// Within this of 1 the orbit is taken as parabolic for its time (Barker's
// equation), where the elliptic and hyperbolic forms lose their digits.
constexpr double ParabolicBand = 1e-6;

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// The time from the pericentre to true anomaly nu (negative before it).
double TimeSincePericentre(double mu, double e, double p, double nu) {
  if (std::fabs(e - 1) < ParabolicBand) {
    const double d = std::tan(nu / 2);
    return std::sqrt(p * p * p / mu) / 2 * (d + d * d * d / 3);
  }
  const double a = p / (1 - e * e);  // negative for a hyperbola
  if (e < 1) {
    // The half-angle form keeps the sign of nu, so times before the pericentre come out negative
    // through Kepler's equation below.
    const double eccentricAnomaly = 2 * std::atan(std::sqrt((1 - e) / (1 + e)) * std::tan(nu / 2));
    return (eccentricAnomaly - e * std::sin(eccentricAnomaly)) * std::sqrt(a * a * a / mu);
  }
  // The atanh argument stays below 1 while nu is inside the hyperbola's asymptotes, which holds at
  // a finite separation.
  const double f = 2 * std::atanh(std::sqrt((e - 1) / (e + 1)) * std::tan(nu / 2));
  return (e * std::sinh(f) - f) * std::sqrt(-a * a * a / mu);
}

}  // namespace

std::optional<OrbitStart> StartOfOrbit(const OrbitRequest& r, std::string& error) {
  const double total = r.Mass1 + r.Mass2, rp = r.Pericentre_kpc, e = r.Eccentricity, r0 = r.Separation_kpc;
  // The tests are written as negated conditions so that a NaN, which fails each comparison, is
  // refused too.
  if (!(r.Mass1 > 0 && r.Mass2 > 0 && std::isfinite(total))) {
    error = "the masses must be above 0";
    return std::nullopt;
  }
  if (!(rp > 0 && std::isfinite(rp))) {
    error = "the pericentre must be above 0 kpc";
    return std::nullopt;
  }
  if (!(e >= 0 && std::isfinite(e))) {
    error = "the eccentricity must be 0 or more";
    return std::nullopt;
  }
  if (!(r0 >= rp && std::isfinite(r0))) {
    error = "the separation must be at least the pericentre";
    return std::nullopt;
  }
  // The semi-latus rectum, from r = p / (1 + e cos nu) at nu = 0.
  const double p = rp * (1 + e);
  double nu;
  if (e == 0) {
    if (std::fabs(r0 - rp) > 1e-9 * rp) {
      error = "a circular orbit's separation is its pericentre";
      return std::nullopt;
    }
    // A circle has no pericentre direction and the general formula would divide by e = 0, so the
    // start is fixed a quarter turn before +X.
    nu = -Pi / 2;
  } else {
    // For a pericentre of 10 and e = 0.5, p is 15 and the apocentre 30. The small tolerance admits
    // a separation that rounding put just past it; the clamp below then keeps acos in its domain.
    if (e < 1 && r0 > p / (1 - e) * (1 + 1e-12)) {
      error = "the separation lies beyond the bound orbit's apocentre";
      return std::nullopt;
    }
    // The conic solved for nu, with the negative root for the approaching side. Pericentre 10, e =
    // 1 and separation 40 give p = 20, cos nu = -0.5 and nu = -120 degrees.
    nu = -std::acos(std::fmin(1.0, std::fmax(-1.0, (p / r0 - 1) / e)));
  }
  const double mu = OrbitGravity * total, speed = std::sqrt(mu / p);
  // Core 2 relative to core 1.
  const double d[3] = {r0 * std::cos(nu), r0 * std::sin(nu), 0};
  const double v[3] = {-speed * std::sin(nu), speed * (e + std::cos(nu)), 0};
  // The weights differ by exactly one relative vector and cancel when multiplied by the masses,
  // which keeps the centre of mass at rest at the origin: masses 1 and 3 give -0.75 and 0.25.
  const double w1 = -r.Mass2 / total, w2 = r.Mass1 / total;
  OrbitStart start{};
  start.Core[1] = {w1 * d[0], w1 * d[1], w1 * d[2], w1 * v[0], w1 * v[1], w1 * v[2]};
  start.Core[2] = {w2 * d[0], w2 * d[1], w2 * d[2], w2 * v[0], w2 * v[1], w2 * v[2]};
  return start;
}

void PlaceOrbit(SimulationParameters& set, const OrbitStart& start) {
  for (int g = 1; g <= 2; ++g) {
    GalaxyParameters& galaxy = set.Galaxy[g];
    const CoreStart& c = start.Core[g];
    galaxy.PositionX = static_cast<float>(c.X), galaxy.PositionY = static_cast<float>(c.Y);
    galaxy.PositionZ = static_cast<float>(c.Z);
    galaxy.VelocityX = static_cast<float>(c.VX), galaxy.VelocityY = static_cast<float>(c.VY);
    galaxy.VelocityZ = static_cast<float>(c.VZ);
  }
}

OrbitInfo DescribeOrbit(const SimulationParameters& set) {
  const GalaxyParameters& a = set.Galaxy[1];
  const GalaxyParameters& b = set.Galaxy[2];
  const double d[3] = {double{b.PositionX} - a.PositionX, double{b.PositionY} - a.PositionY,
                       double{b.PositionZ} - a.PositionZ};
  const double v[3] = {double{b.VelocityX} - a.VelocityX, double{b.VelocityY} - a.VelocityY,
                       double{b.VelocityZ} - a.VelocityZ};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  OrbitInfo info{nan, nan, nan, nan, std::sqrt(Dot(d, d)), false, Dot(d, v) < 0, nan, nan};
  const double m1 = a.Mass, m2 = b.Mass, r = info.Separation_kpc;
  // Separation and Approaching are already filled in here; the rest stays NaN and Bound false.
  if (!(m1 > 0 && m2 > 0) || !(r > 0)) return info;
  const double mu = OrbitGravity * (m1 + m2);
  info.SpecificEnergy = Dot(v, v) / 2 - mu / r;
  info.Energy = info.SpecificEnergy * m1 * m2 / (m1 + m2);
  info.Bound = info.SpecificEnergy < 0;
  double h[3], vh[3];
  Cross(d, v, h);
  Cross(v, h, vh);
  // The eccentricity vector: it points at the pericentre and its length is e.
  const double eVector[3] = {vh[0] / mu - d[0] / r, vh[1] / mu - d[1] / r, vh[2] / mu - d[2] / r};
  const double e = std::sqrt(Dot(eVector, eVector)), p = Dot(h, h) / mu;
  info.Eccentricity = e;
  info.Pericentre_kpc = p / (1 + e);
  if (!(p > 1e-12 * r)) return info;  // radial: no pericentre time by these forms
  // The true anomaly from the orbit's shape, its sign from the motion.
  const double cosNu = e > 1e-12 ? std::fmin(1.0, std::fmax(-1.0, (p / r - 1) / e)) : 1.0;
  // Below e = 1e-12 the cosine was set to 1, so a circle counts as being at its pericentre and its
  // time is 0.
  const double nu = info.Approaching ? -std::acos(cosNu) : std::acos(cosNu);
  const double since = TimeSincePericentre(mu, e, p, nu);
  double until = -since;
  // A bound pair past its pericentre gets one period added: 30 units after it with a period of 100
  // gives 70.
  if (until < 0 && e < 1) {
    const double semiMajor = p / (1 - e * e);
    until += 2 * Pi * std::sqrt(semiMajor * semiMajor * semiMajor / mu);  // the next one
  }
  info.TimeToPericentre = until;
  info.TimeToPericentre_myr = until * MillionYearsPerTimeUnit;
  return info;
}

void OrientDisc(const DiscOrientation& o, GalaxyParameters& galaxy) {
  const double i = o.Inclination_deg * Degree, node = o.Node_deg * Degree;
  // The +Z axis turned by the inclination about the node line (cos node, sin node, 0). Inclination
  // 90 with node 0 gives (0, -1, 0).
  double n[3] = {std::sin(i) * std::sin(node), -std::sin(i) * std::cos(node), std::cos(i)};
  if (o.Retrograde)
    for (double& c : n) c = -c;
  SpinDiscAbout(n, galaxy);
}

void SpinDiscAbout(const double n[3], GalaxyParameters& galaxy) {
  // PlaceParticle's turns take the spin (0, 0, 1) to
  // (-sin Y cos X, sin X, cos Y cos X) when AngleZ is 0.
  const double angleX = std::asin(std::fmin(1.0, std::fmax(-1.0, n[1])));
  // With the axis along +Y or -Y, cos X vanishes and any AngleY gives the same axis, so 0 is
  // taken. Elsewhere cos X is positive and drops out of the atan2.
  const double angleY = std::cos(angleX) > 1e-12 ? std::atan2(-n[0], n[2]) : 0.0;
  galaxy.AngleX = static_cast<float>(angleX / Degree);
  galaxy.AngleY = static_cast<float>(angleY / Degree);
  galaxy.AngleZ = 0;
}

void DiscSpinAxis(const GalaxyParameters& galaxy, double axis[3]) {
  // TiltPair's turn of (a, b) by t: a' = cos t a + sin t b, b' = -sin t a + cos t b.
  const auto turn = [](double degrees, double& a, double& b) {
    // a0 keeps the old a, because a is overwritten before b is computed.
    const double t = degrees * Degree, c = std::cos(t), s = std::sin(t), a0 = a;
    a = c * a + s * b;
    b = -s * a0 + c * b;
  };
  double x = 0, y = 0, z = 1;
  // X, then Y, then Z: the turns do not commute. AngleX = 90 alone takes (0, 0, 1) to (0, 1, 0).
  turn(galaxy.AngleX, y, z);
  turn(galaxy.AngleY, z, x);
  turn(galaxy.AngleZ, x, y);
  axis[0] = x, axis[1] = y, axis[2] = z;
}

}  // namespace kd
