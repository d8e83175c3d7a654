/*
 * Builds the text report on a parameter file: units, both galaxies, their profiles, friction,
 * centre of mass, run and two-body orbit. DescribeFile fixes the order and appends what the
 * Describe helpers return, each a string of whole lines ending in a newline. Real values go
 * through ShortNumber or PhysicalNumber, which share one snprintf helper. Nothing is kept between
 * calls.
 */
#include "batch/info.h"

#include <cmath>
#include <cstdio>

#include "engine/orbit.h"

namespace kd::batch {

namespace {

// One scale serves all three components: 1 for kpc and degrees, KmsPerVelocityUnit for velocities,
// so a component of 1 then prints as 857.8.
std::string Triple(double x, double y, double z, double scale) {
  return PhysicalNumber(x * scale) + ", " + PhysicalNumber(y * scale) + ", " + PhysicalNumber(z * scale);
}

std::string FormattedNumber(const char* format, double value) {
  char text[32];
  // Adding 0.0 turns -0.0 into +0.0 and leaves other values as they are, so no "-0" is printed.
  std::snprintf(text, sizeof text, format, value + 0.0);
  return text;
}

std::string DescribeGalaxy(const SimulationParameters& set, int g) {
  const GalaxyParameters& galaxy = set.Galaxy[g];
  // A random disc stores its particle count; a ring disc's count is derived from its rings, the
  // inner ring's count and the outer radius.
  const int particles = set.Distribution == DistributionKind::Random
                            ? galaxy.ParticlesRandom
                            : RingParticleCount(galaxy.NumberOfRings, galaxy.ParticlesInnerRing, galaxy.OuterRadius);
  const std::string disc = set.Distribution == DistributionKind::Random
                               ? std::to_string(particles) + " particles at random radii"
                               : std::to_string(particles) + " particles on " + std::to_string(galaxy.NumberOfRings) +
                                     " rings (" + std::to_string(galaxy.ParticlesInnerRing) + " on the inner one)";
  // The mass is given in model units, then in suns: 1 prints as "1 = 3.4217e+11 MSun". The
  // particle count is the one the set asks for, even above MaxParticles; the note in brackets then
  // tells what the run keeps.
  return "galaxy " + std::to_string(g) + ": mass " + ShortNumber(galaxy.Mass) + " = " +
         PhysicalNumber(galaxy.Mass * SunsPerMassUnit) + " MSun; position " +
         Triple(galaxy.PositionX, galaxy.PositionY, galaxy.PositionZ, 1) + " kpc; velocity " +
         Triple(galaxy.VelocityX, galaxy.VelocityY, galaxy.VelocityZ, KmsPerVelocityUnit) + " km/s; disc radius " +
         ShortNumber(galaxy.OuterRadius) + " kpc, angles " + Triple(galaxy.AngleX, galaxy.AngleY, galaxy.AngleZ, 1) +
         " degrees, " + disc +
         (particles > MaxParticles ? " (the run keeps " + std::to_string(MaxParticles) + ")" : "") + ", colour " +
         std::to_string(galaxy.Color) + "\n";
}

// The profile, the disc's rotation speed at its edge (as the disc is built:
// the galaxy's own mass) and an extended galaxy's mass within the disc.
std::string DescribeProfile(const SimulationParameters& set, int g, const Profile& profile) {
  const GalaxyParameters& galaxy = set.Galaxy[g];
  // G times the mass, in model units; the profile functions take this product, not the mass.
  const double gm = OrbitGravity * galaxy.Mass, edge = galaxy.OuterRadius;
  std::string line = "galaxy " + std::to_string(g) + " profile: ";
  switch (profile.Kind) {
    case ProfileKind::Point: line += "point mass"; break;
    case ProfileKind::Plummer:
    case ProfileKind::Hernquist:
      line += std::string(ProfileName(profile.Kind)) + " a=" + ShortNumber(profile.Scale_kpc) + " kpc";
      break;
    case ProfileKind::Logarithmic:
      // This runs before the mass is tested below, so fmax gives LogarithmicSpeed 0 in place of a
      // negative gm.
      line += "logarithmic core=" + ShortNumber(profile.Scale_kpc) + " cut=" + ShortNumber(profile.Truncation_kpc) +
              " kpc v=" + ShortNumber(LogarithmicSpeed(profile, std::fmax(gm, 0.0)) * KmsPerVelocityUnit) + " km/s";
      break;
  }
  // Written as negations so that NaN also ends the line here; past this point gm / edge is a
  // division by a positive number.
  if (!(gm > 0) || !(edge > 0)) return line + "\n";
  // A point mass has the Kepler speed: gm 2 at edge 8 gives sqrt(0.25) = 0.5, printed as 428.9
  // km/s.
  const double speed = profile.Kind == ProfileKind::Point ? std::sqrt(gm / edge) : CircularSpeed(profile, gm, edge, 0);
  line += "; rotation at the disc's edge (" + ShortNumber(edge) + " kpc) " + ShortNumber(speed * KmsPerVelocityUnit) +
          " km/s";
  if (profile.Kind != ProfileKind::Point) {
    // EnclosedGM includes the factor G, so dividing by OrbitGravity gives back a mass in model
    // units. A point mass skips this, its whole mass being inside any radius.
    const double within = EnclosedGM(profile, gm, edge, 0) / OrbitGravity;
    line += "; mass within the disc " + ShortNumber(within) + " = " + ShortNumber(within * SunsPerMassUnit) + " MSun";
  }
  return line + "\n";
}

std::string DescribeOrbitLine(const SimulationParameters& set) {
  const OrbitInfo orbit = DescribeOrbit(set);
  // A NaN energy marks a set without an orbit; the other fields are not read then.
  if (std::isnan(orbit.Energy)) return "orbit: none (a galaxy without mass, or both cores in one place)\n";
  const double e = orbit.Eccentricity;
  // Within float rounding of 1 the sign of the energy says nothing.
  const char* kind = std::fabs(e - 1) < 1e-6 ? "parabolic" : orbit.Bound ? "bound (elliptic)" : "unbound (hyperbolic)";
  std::string line = std::string("orbit: ") + kind + ", energy " + ShortNumber(orbit.Energy) + " = " +
                     PhysicalNumber(orbit.Energy * JoulesPerEnergyUnit) + " J, eccentricity " + ShortNumber(e) +
                     ", pericentre " + ShortNumber(orbit.Pericentre_kpc) + " kpc, separation now " +
                     ShortNumber(orbit.Separation_kpc) + " kpc";
  // In model time units, like TimeToPericentre, which it is compared with; widened first so that
  // the product is not rounded to float.
  const double runTime = double{set.Step} * set.NumberOfSteps;
  // Must come first: NaN fails the >= 0 test too and would be reported as a pericentre already
  // passed.
  if (std::isnan(orbit.TimeToPericentre)) {
    line += "; a radial orbit";
  } else if (orbit.TimeToPericentre >= 0) {
    line += "; the pericentre in " + ShortNumber(orbit.TimeToPericentre_myr) + " million years";
    // The step is the first one at or after the pericentre: time 2.6 with steps of 0.25 gives
    // 10.4, so step 11. Step > 0 guards that division, and the runTime bound keeps the result
    // within the run's step count, so the cast to int fits.
    if (set.Step > 0 && orbit.TimeToPericentre <= runTime)
      line += " (step " + std::to_string(static_cast<int>(std::ceil(orbit.TimeToPericentre / set.Step))) + ")";
    else line += " (after the run)";
  } else {
    line += "; the pericentre passed " + ShortNumber(-orbit.TimeToPericentre_myr) + " million years ago";
  }
  return line + "\n";
}

}  // namespace

std::string ShortNumber(double value) { return FormattedNumber("%.4g", value); }
std::string PhysicalNumber(double value) { return FormattedNumber("%.6g", value); }

std::string DescribeFile(const SimFile& file, const std::optional<GalaxyPotentials>& potentials) {
  const SimulationParameters& set = file.Parameters;
  const GalaxyParameters &a = set.Galaxy[1], &b = set.Galaxy[2];
  const double total = double{a.Mass} + b.Mass;
  std::string text = file.Stem + "\n" + "units: G = " + ShortNumber(OrbitGravity) + " = " +
                     PhysicalNumber(NewtonKpcKms2PerSun) + " kpc (km/s)^2/MSun; length " +
                     ShortNumber(KpcPerLengthUnit) + " kpc, velocity " + ShortNumber(KmsPerVelocityUnit) +
                     " km/s, time " + ShortNumber(MillionYearsPerTimeUnit) + " million years, mass " +
                     PhysicalNumber(SunsPerMassUnit) + " MSun\n" + DescribeGalaxy(set, 1) + DescribeGalaxy(set, 2);
  // Galaxies are numbered from 1 in both arrays, so one index picks the parameters and the
  // matching profile.
  for (int g = 1; g <= 2; ++g) text += DescribeProfile(set, g, potentials ? potentials->Galaxy[g] : Profile{});
  if (potentials && potentials->Friction)
    text += "friction: each core in the other's halo, ln(Lambda) " + ShortNumber(potentials->CoulombLogarithm) + "\n";
  // Without mass there is no weighted mean, so the whole line is left out rather than divided by
  // zero.
  if (total > 0) {
    // The mean of one field weighted by mass, the member pointer choosing the field: masses 1 and
    // 3 at x = 0 and 8 give 24 / 4 = 6.
    const auto centre = [&](float GalaxyParameters::*field) {
      return (double{a.*field} * a.Mass + double{b.*field} * b.Mass) / total;
    };
    text += "centre of mass: position " +
            Triple(centre(&GalaxyParameters::PositionX), centre(&GalaxyParameters::PositionY),
                   centre(&GalaxyParameters::PositionZ), 1) +
            " kpc; velocity " +
            Triple(centre(&GalaxyParameters::VelocityX), centre(&GalaxyParameters::VelocityY),
                   centre(&GalaxyParameters::VelocityZ), KmsPerVelocityUnit) +
            " km/s\n";
  }
  const double runTime = double{set.Step} * set.NumberOfSteps;
  text += "run: " + std::to_string(set.NumberOfSteps) + " steps of " + ShortNumber(set.Step) + " = " +
          ShortNumber(set.Step * MillionYearsPerTimeUnit) + " million years, " +
          ShortNumber(runTime * MillionYearsPerTimeUnit) + " million years in all; softening " +
          ShortNumber(set.EpsilonParticle) + " kpc (particles), " + ShortNumber(set.EpsilonGalaxy) + " kpc (cores)\n";
  text += DescribeOrbitLine(set);
  // DescribeOrbitLine sees only the parameters, never the potentials, hence this note when there
  // are any.
  if (potentials) text += "(the orbit is that of two point masses of the galaxies' whole masses)\n";
  return text;
}

}  // namespace kd::batch
