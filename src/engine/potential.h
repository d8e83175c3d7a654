// The mass profile of a galaxy: a softened point mass (the menus' galaxies)
// or a spherical extended one. Every function takes and returns G times a
// mass or a density (GM, G rho), so none needs G itself; model units (kpc,
// the model's velocity and time units) throughout, in double.
//
//   point        GM(<r) = GM r^3 / (r^2 + eps^2)^(3/2): the pull of a point
//                mass softened by the caller's eps; no halo (density 0).
//   plummer      GM(<r) = GM r^3 / (r^2 + a^2)^(3/2)
//   hernquist    GM(<r) = GM r^2 / (r + a)^2
//   logarithmic  Phi = v0^2 / 2 ln(rc^2 + r^2) inside the cut rt, so
//                GM(<r) = v0^2 r^3 / (rc^2 + r^2); no mass beyond rt, where
//                the whole GM = v0^2 rt^3 / (rc^2 + rt^2) pulls as a point.
//                With rc -> 0 and rt -> infinity the singular isothermal halo.
//
// The extended profiles take no softening: their own scale keeps the pull
// finite. The velocity dispersion is the isotropic Jeans one,
//   sigma^2(r) = 1 / rho(r) * integral_r^inf rho(r') GM(<r') / r'^2 dr',
// in its closed forms: GM / (6 sqrt(r^2 + a^2)) for plummer, Hernquist
// (1990) eq. 10 for hernquist, and for the truncated logarithmic halo
//   v0^2 / 2 [(2 rc^2 + r^2) - w^2 (rc^2 + wt) / wt^2] / (3 rc^2 + r^2),
//   w = rc^2 + r^2, wt = rc^2 + rt^2   (v0^2 / 2 for the isothermal halo).
#pragma once

#include <optional>
#include <string_view>

namespace kd {

enum class ProfileKind { Point, Plummer, Hernquist, Logarithmic };

struct Profile {
  ProfileKind Kind = ProfileKind::Point;
  double Scale_kpc = 0;       // plummer and hernquist a, logarithmic rc
  double Truncation_kpc = 0;  // logarithmic rt
};

// "point", "plummer", "hernquist" or "logarithmic"; none for anything else.
std::optional<ProfileKind> ProfileNamed(std::string_view name);
std::string_view ProfileName(ProfileKind kind);

// G M(<r) of a galaxy whose whole G M is `gm`; eps_kpc softens a point mass.
double EnclosedGM(const Profile& profile, double gm, double r_kpc, double eps_kpc);
// GM(<r) / r^3: the acceleration at separation d (a vector, |d| = r) is
// -PullFactor * d. Finite at r = 0 for every profile (0 for hernquist, whose
// pull points nowhere there).
double PullFactor(const Profile& profile, double gm, double r_kpc, double eps_kpc);
// The potential at r, zero far away: -GM / sqrt(r^2 + eps^2) for a point,
// -GM / sqrt(r^2 + a^2) plummer, -GM / (r + a) hernquist, and for the
// logarithmic halo v0^2 / 2 ln((rc^2 + r^2) / (rc^2 + rt^2)) - GM / rt inside
// its cut, -GM / r beyond.
double PotentialAt(const Profile& profile, double gm, double r_kpc, double eps_kpc);
// The two galaxies' mutual potential energy times G at separation r, for
// the cores' pull G M1(<r) M2(<r) / r^2 of potential_step.h:
//   -integral_r^inf GM1(<r') GM2(<r') / r'^2 dr',
// by Gauss-Legendre quadrature in ln r' (exact to about 1e-14 of its size).
double MutualPotentialG(const Profile& g1, double gm1, const Profile& g2, double gm2, double r_kpc, double eps_kpc);
// sqrt(GM(<r) / r), model velocity units.
double CircularSpeed(const Profile& profile, double gm, double r_kpc, double eps_kpc);
// G rho(r): 0 for a point mass and beyond a logarithmic halo's cut.
double GDensity(const Profile& profile, double gm, double r_kpc);
// The isotropic Jeans dispersion, one-dimensional, model velocity units.
double VelocityDispersion(const Profile& profile, double gm, double r_kpc);

// v0 of a logarithmic halo of this GM > 0, and the GM of one of this v0.
double LogarithmicSpeed(const Profile& profile, double gm);
double LogarithmicGM(const Profile& profile, double v0);

// Chandrasekhar's dynamical friction on a mass gmSatellite moving at `speed`
// through the host at distance r: the acceleration is -DragFactor * v, with
//   DragFactor = 4 pi GM (G rho) ln(Lambda) / v^3 [erf(X) - 2X/sqrt(pi) e^(-X^2)],
//   X = v / (sqrt(2) sigma)   (Binney & Tremaine 2008, eq. 8.7),
// the host's field stars in a Maxwell distribution of its Jeans dispersion.
// Finite as the speed goes to 0; 0 where the host has no density.
double DragFactor(const Profile& host, double gmHost, double r_kpc, double gmSatellite, double speed,
                  double coulombLogarithm);

}  // namespace kd
