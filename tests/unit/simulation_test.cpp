// Simulations share nothing: two of different parameter sets, stepped and
// plotted on two threads at once, end with the bits of each run alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "engine/construction.h"
#include "engine/formats/parameter_record.h"
#include "engine/parameters.h"
#include "engine/run_screen.h"
#include "engine/simulation.h"
#include "engine/stepping.h"
#include "engine/view.h"
#include "raster/frame.h"

namespace kd {
namespace {

constexpr int Steps = 1000;
constexpr int FrameWidth = 640, FrameHeight = 480;

// SplitMix64: a fixed sequence for the random discs, one per simulation.
class FixedRandom {
 public:
  explicit FixedRandom(uint64_t seed) : state_(seed) {}
  double operator()() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;  // [0, 1)
  }

 private:
  uint64_t state_;
};

struct Scenario {
  std::string Name;
  SimulationParameters Set;
  float Zoom;
  uint64_t Seed;
};

// The built-in set on rings, drawn as tails in perspective; and an example
// file as it is shipped: random discs of 1500 particles, points, zoom 0.8.
std::vector<Scenario> Scenarios() {
  SimulationParameters rings = DefaultParameters();
  rings.Distribution = DistributionKind::Rings;
  rings.DisplayOfParticles = DisplayMode::Tails;
  rings.DistanceOfObserver = ObserverDistance::Small;

  SimulationParameters prograde = DefaultParameters();
  float zoom = 1.0f;
  std::ifstream file(std::string(KD_SOURCE_DIR) + "/data/PROGRADE.SIM", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  ParameterFileRecord record{};
  EXPECT_EQ(bytes.size(), record.size());
  if (bytes.size() == record.size()) std::memcpy(record.data(), bytes.data(), record.size());
  EXPECT_TRUE(DecodeParameterFile(record, prograde, zoom));
  return {{"built-in set on rings, tails, small distance", rings, 1.0f, 1}, {"PROGRADE.SIM", prograde, zoom, 12345}};
}

// What a run leaves: both galaxies' particles (X, Y, Z, VX, VY, VZ in turn),
// both cores, the counts and the frame.
struct Outcome {
  std::vector<float> Particles;
  std::vector<float> Cores;
  int Counts[3] = {};
  int StepCounter = 0;
  std::vector<uint8_t> Pixels;
};

// Started as the program starts a run: the working state and the view from
// the set, the galaxies built, the shown plane applied, no places plotted.
void Start(Simulation& sim, const Scenario& s) {
  PrepareRunState(sim.Run, s.Set, 1000);
  sim.View.Zoom = s.Zoom;
  ResetAxisEnds(sim.View);
  sim.View.Perspective = sim.Run.DistanceOfObserver == ObserverDistance::Small;
  sim.View.RotationStep = sim.Run.AngleOfRotation;
  FixedRandom random(s.Seed);
  BuildGalaxies(sim, [&random] { return random(); });
  ApplyShownPlane(sim, sim.Run.ShownPlane);
  ResetLastPlotted(sim);
  sim.Run.StepCounter = 0;
}

Outcome Capture(const Simulation& sim, std::vector<uint8_t> pixels) {
  Outcome o;
  for (int g = 1; g <= 2; ++g) {
    const GalaxyState& core = sim.Run.Galaxy[g];
    const int n = o.Counts[g] = core.ParticleCount;
    const ParticleSet& p = sim.Particles[g];
    for (const float* array : {p.X, p.Y, p.Z, p.VX, p.VY, p.VZ})
      o.Particles.insert(o.Particles.end(), array, array + n);
    o.Cores.insert(o.Cores.end(), {core.PositionX, core.PositionY, core.PositionZ, core.VelocityX, core.VelocityY,
                                   core.VelocityZ, core.AccelerationX, core.AccelerationY, core.AccelerationZ});
  }
  o.StepCounter = sim.Run.StepCounter;
  o.Pixels = std::move(pixels);
  return o;
}

// 1,000 steps, plotted with the elapsed time into a frame of its own or not
// drawn at all; `start`, when given, holds the steps back until both threads
// have built their galaxies, so that they step at the same time.
Outcome RunScenario(const Scenario& s, bool plot, std::latch* start) {
  Simulation sim;
  Start(sim, s);
  std::vector<uint8_t> pixels(plot ? FrameWidth * FrameHeight : 0);
  const raster::IndexedFrame frame{pixels.data(), FrameWidth, FrameHeight};
  if (plot) DrawRunScreen(frame, sim.View);
  if (start) start->arrive_and_wait();
  for (int i = 0; i < Steps; ++i) {
    if (plot) {
      StepAndPlot(sim, frame);
      ShowElapsedTime(frame, ElapsedTimeText(sim.Run.Step, sim.Run.StepCounter));
    } else {
      Step(sim);
    }
  }
  return Capture(sim, std::move(pixels));
}

// Both scenarios on two threads at once.
std::vector<Outcome> RunTogether(const std::vector<Scenario>& scenarios, bool plot) {
  std::vector<Outcome> outcomes(scenarios.size());
  std::latch start(static_cast<std::ptrdiff_t>(scenarios.size()));
  std::vector<std::thread> threads;
  for (size_t i = 0; i < scenarios.size(); ++i)
    threads.emplace_back([&, i] { outcomes[i] = RunScenario(scenarios[i], plot, &start); });
  for (std::thread& t : threads) t.join();
  return outcomes;
}

size_t DifferingFloats(const std::vector<float>& a, const std::vector<float>& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += std::memcmp(&a[i], &b[i], sizeof(float)) != 0;
  return n;
}

void ExpectSameBits(const Outcome& together, const Outcome& alone, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(together.StepCounter, Steps);
  EXPECT_EQ(alone.StepCounter, Steps);
  for (int g = 1; g <= 2; ++g) ASSERT_EQ(together.Counts[g], alone.Counts[g]) << "galaxy " << g;
  ASSERT_EQ(together.Particles.size(), alone.Particles.size());
  EXPECT_EQ(std::memcmp(together.Particles.data(), alone.Particles.data(), alone.Particles.size() * sizeof(float)), 0)
      << DifferingFloats(together.Particles, alone.Particles) << " particle values differ";
  ASSERT_EQ(together.Cores.size(), alone.Cores.size());
  EXPECT_EQ(std::memcmp(together.Cores.data(), alone.Cores.data(), alone.Cores.size() * sizeof(float)), 0)
      << DifferingFloats(together.Cores, alone.Cores) << " core values differ";
  ASSERT_EQ(together.Pixels.size(), alone.Pixels.size());
  size_t pixels = 0;
  for (size_t i = 0; i < alone.Pixels.size(); ++i) pixels += together.Pixels[i] != alone.Pixels[i];
  EXPECT_EQ(pixels, 0u) << "pixels differ";
}

TEST(EngineThreads, TheScenariosDiffer) {
  const std::vector<Scenario> scenarios = Scenarios();
  ASSERT_EQ(scenarios.size(), 2u);
  Simulation first, second;
  Start(first, scenarios[0]);
  Start(second, scenarios[1]);
  EXPECT_EQ(first.Run.Galaxy[1].ParticleCount + first.Run.Galaxy[2].ParticleCount, 124 + 92);
  EXPECT_EQ(second.Run.Galaxy[1].ParticleCount + second.Run.Galaxy[2].ParticleCount, 3000);
  EXPECT_TRUE(first.View.Perspective);
  EXPECT_FALSE(second.View.Perspective);
}

TEST(EngineThreads, StepsOnTwoThreadsGiveTheBitsOfEachRunAlone) {
  const std::vector<Scenario> scenarios = Scenarios();
  const std::vector<Outcome> together = RunTogether(scenarios, false);
  for (size_t i = 0; i < scenarios.size(); ++i)
    ExpectSameBits(together[i], RunScenario(scenarios[i], false, nullptr), scenarios[i].Name);
}

TEST(EngineThreads, PlotsOnTwoThreadsGiveTheFramesOfEachRunAlone) {
  const std::vector<Scenario> scenarios = Scenarios();
  const std::vector<Outcome> together = RunTogether(scenarios, true);
  for (size_t i = 0; i < scenarios.size(); ++i) {
    const Outcome alone = RunScenario(scenarios[i], true, nullptr);
    ExpectSameBits(together[i], alone, scenarios[i].Name);
    // Plotting leaves the particles as stepping alone does.
    const Outcome unplotted = RunScenario(scenarios[i], false, nullptr);
    ASSERT_EQ(alone.Particles.size(), unplotted.Particles.size());
    EXPECT_EQ(std::memcmp(alone.Particles.data(), unplotted.Particles.data(), alone.Particles.size() * sizeof(float)),
              0)
        << scenarios[i].Name;
    // Something was drawn: particles beside the fixed layout.
    size_t lit = 0;
    for (int y = 20; y < 460; ++y)
      for (int x = 110; x < FrameWidth; ++x) lit += alone.Pixels[y * FrameWidth + x] != 0;
    EXPECT_GT(lit, 20u) << scenarios[i].Name;
  }
}

}  // namespace
}  // namespace kd
