// The encounter's orbit as two point masses: the cores' start from a
// physical description (pericentre, eccentricity, separation), the orbit of
// a parameter set, and the discs' tilt relative to the orbit plane.
//
// Units are the program's: masses in its mass unit, kpc, velocities in the
// model unit, G = RunState's Gravity (2.0), one time unit = 1.14 million
// years (the run screen's clock). The cores' softening is left out: the
// orbit is the Kepler orbit of the two masses.
#pragma once

#include <optional>
#include <string>

#include "engine/parameters.h"

namespace kd {

constexpr double OrbitGravity = 2.0;              // RunState::Gravity
constexpr double MillionYearsPerTimeUnit = 1.14;  // as ElapsedTimeText counts

struct OrbitRequest {
  double Mass1 = 0, Mass2 = 0;
  double Pericentre_kpc = 0;
  double Eccentricity = 1;    // 0 circle, below 1 bound, 1 parabolic, above 1 hyperbolic
  double Separation_kpc = 0;  // at the start, before the pericentre
};

struct CoreStart {
  double X, Y, Z, VX, VY, VZ;
};
struct OrbitStart {
  CoreStart Core[3];  // [1] and [2]
};

// The orbit in the XY plane, turning counter-clockwise about +Z, its
// pericentre on the +X axis (core 2 to the +X side of core 1 there), the
// cores approaching; the pair's centre of mass at rest at the origin. None,
// with a one-line message, when no such orbit exists (masses not above 0,
// a pericentre not above 0, an eccentricity below 0, a separation below the
// pericentre or beyond a bound orbit's apocentre, a circle's separation
// other than its radius).
std::optional<OrbitStart> StartOfOrbit(const OrbitRequest& request, std::string& error);
// The start's positions and velocities into the set's galaxies.
void PlaceOrbit(SimulationParameters& set, const OrbitStart& start);

struct OrbitInfo {
  double SpecificEnergy;  // v^2 / 2 - G (m1 + m2) / r of the relative orbit
  double Energy;          // the same times the reduced mass m1 m2 / (m1 + m2)
  double Eccentricity;
  double Pericentre_kpc;
  double Separation_kpc;  // now
  bool Bound;
  bool Approaching;  // the separation shrinks now
  // The time until the next pericentre; for a pair past its pericentre that
  // never comes back, negative: the time since it. NaN for a radial orbit.
  double TimeToPericentre;  // time units
  double TimeToPericentre_myr;
};
// The cores as the set places them (galaxy masses 0 or less: no orbit; the
// energy and time are then NaN).
OrbitInfo DescribeOrbit(const SimulationParameters& set);

// A disc's spin relative to the orbit of StartOfOrbit: tilted by the
// inclination (0 = spinning with the orbit) about the line of nodes, which
// lies in the orbit plane at the node's angle from the pericentre direction
// (+X), counted in the orbit's sense. Retrograde turns the spin around.
struct DiscOrientation {
  double Inclination_deg = 0;
  double Node_deg = 0;
  bool Retrograde = false;
};
// Sets AngleX and AngleY (AngleZ 0) so that the disc's spin axis, after the
// turns that PlaceParticle applies (about X, then Y, then Z), is the one
// asked for.
void OrientDisc(const DiscOrientation& orientation, GalaxyParameters& galaxy);
// The same for a unit spin axis given in the scene's coordinates.
void SpinDiscAbout(const double axis[3], GalaxyParameters& galaxy);
// The unit spin axis of a disc with these angles.
void DiscSpinAxis(const GalaxyParameters& galaxy, double axis[3]);

}  // namespace kd
