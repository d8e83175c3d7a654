// The parameter set of a simulation, the numbering of its 24 real values, and
// the working state of a run that PrepareRun derives from it.
#pragma once

#include <cstdint>
#include <string>

namespace kd {

constexpr int MaxParticles = 5460;  // per galaxy: the size of the menus' particle store
// The most particles a galaxy may get when a caller asks for a count of its
// own (BuildGalaxies' particlesPerGalaxy).
constexpr int LargestParticleCount = 4'000'000;

enum class DisplayMode : uint8_t { Points = 0, Tails = 1 };
enum class DistributionKind : uint8_t { Rings = 0, Random = 1 };
enum class ObserverDistance : uint8_t { Small = 0, Great = 1 };
enum class Plane : uint8_t { XY = 0, YZ = 1, ZX = 2 };

struct GalaxyParameters {
  float Mass;
  float VelocityX, VelocityY, VelocityZ;
  float PositionX, PositionY, PositionZ;
  float OuterRadius;
  float AngleX, AngleY, AngleZ;
  uint8_t Color;
  int16_t NumberOfRings;
  int16_t ParticlesInnerRing;
  int16_t ParticlesRandom;
};

struct SimulationParameters {
  GalaxyParameters Galaxy[3];  // Galaxy[1] and Galaxy[2]; [0] is not used
  float EpsilonParticle;
  float EpsilonGalaxy;
  float Step;
  int16_t NumberOfSteps;
  int16_t AngleOfRotation;
  DisplayMode DisplayOfParticles;
  DistributionKind Distribution;
  ObserverDistance DistanceOfObserver;
  Plane ShownPlane;
  int16_t NumberOfPictures;
  bool GenerateSequence;
  bool DoParametering;
  std::string SequenceFilename;      // at most 5 characters
  std::string ParameteringFilename;  // at most 7 characters
  uint8_t ParameteringCount;
  bool BlackWhitePictures;
  uint8_t ParameteringIndex;  // 1..24
};

SimulationParameters DefaultParameters();

// ParameterIndex 1..24: Galaxy 2's eleven reals, Galaxy 1's eleven, then the
// two softening lengths.
struct ParameterInfo {
  float Minimum;
  float Maximum;
  int Decimals;
};
constexpr int ParameterCount = 24;
const ParameterInfo& ParameterLimits(int index);              // index 1..24
float& ParameterValue(SimulationParameters& set, int index);  // index 1..24
float ParameterValue(const SimulationParameters& set, int index);

// One galaxy in a run: the working copies of its values; during a run the
// velocity and position are those of its central point mass (GalaxyCore).
struct GalaxyState {
  float Mass;
  float VelocityX, VelocityY, VelocityZ;
  float PositionX, PositionY, PositionZ;
  float OuterRadius;
  float AngleX, AngleY, AngleZ;
  float AccelerationX = 0, AccelerationY = 0, AccelerationZ = 0;
  uint8_t Color;
  int16_t NumberOfRings;
  int16_t ParticlesInnerRing;
  int16_t ParticlesRandom;
  float MassRatio;
  int32_t ParticleCount;  // the menus': never above MaxParticles
  int16_t MaxRings = 50;  // ComputeRingLimits
  int16_t MaxInnerRing = 50;
};

struct RunState {
  GalaxyState Galaxy[3];  // [1] and [2]
  float Step;
  int16_t NumberOfSteps;
  int16_t AngleOfRotation;
  float EpsilonParticle;
  float EpsilonGalaxy;
  DisplayMode DisplayOfParticles;
  DistributionKind Distribution;
  ObserverDistance DistanceOfObserver;
  Plane ShownPlane;
  bool GenerateSequence;
  bool DoParametering;
  uint8_t ParameteringCount;
  std::string ParameteringFilename;
  float Gravity = 2.0f;
  long double ExpectedDuration = 0;
  // Run variables.
  int16_t StepCounter = 0;
  bool StopRequested = false;
  bool RunCompleted = false;
  bool PicturesSavedOk = true;
  int16_t PictureCounter = 1;
};

float& WorkingValue(RunState& run, int index);  // index 1..24

// Rings: the innermost at 2.5 kpc, the outermost at the outer radius, equally
// spaced; a ring holds particles in proportion to its radius. PrepareRun,
// BuildGalaxies and ComputeRingLimits count with these same functions.
constexpr float InnerRingRadius = 2.5f;
float RingRadius(int ring, int rings, float outerRadius);  // ring 1..rings, rings >= 2
int ParticlesOnRing(int innerRing, float ringRadius);      // round(m * r / 2.5), never below 0
// The particles that a galaxy of these values gets on rings:
// sum of round(m * r_i / 2.5) over the rings (saturated, not capped at the
// store: the caller compares it with MaxParticles).
int RingParticleCount(int rings, int innerRing, float outerRadius);

// Copies a parameter set into the working state of a run: the values, the
// counts made safe for the store, the mass ratios, the particle counts and
// the expected duration at this performance index (tenths of a per cent of
// the reference machine). The run variables (step counter, stop request,
// picture state) and the ring limits are left as they are.
void PrepareRunState(RunState& run, const SimulationParameters& set, int16_t performanceIndex);
// The cost model of a run: 0.000100875 s a particle and 0.000420748 s a step
// at index 1000, 10.509% more for the small distance, 1.2405 times less for tails.
long double ExpectedDurationSeconds(const RunState& run, int16_t performanceIndex);

// The same cost model split into its two terms, so that a run can charge
// each piece of its work as it is done: the steps add up to the duration.
struct MachineCost {
  long double ParticleSeconds;  // the update of one particle
  long double StepSeconds;      // the rest of a step (cores, counter, screen)
};
MachineCost MachineCostOf(const RunState& run, int16_t performanceIndex);

}  // namespace kd
