// One integration step of 2 x 5460 particles and the two cores, without
// drawing: the plain scalar form over an array of structures (the baseline),
// then every kernel of this processor over the particle arrays. Each kernel's
// bits are checked against the baseline before it is timed. Prints the time
// per particle-step and the ratios at the end of the run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/parameters.h"
#include "engine/step_kernel.h"

namespace {

using namespace kd;

constexpr int Particles = MaxParticles;  // per galaxy
// Both galaxies together: 2 x 5460 = 10920 particles moved by one step.
constexpr double ParticleSteps = 2.0 * Particles;

// The field order X, Y, Z, VX, VY, VZ is also the order of the six arrays in Scene::Soa; filling
// and comparing rely on it.
struct Particle {
  float X, Y, Z, VX, VY, VZ;
};

// The baseline: the reference formulas one particle at a time, as a first
// straightforward version would be written over an array of structures.
void StepParticleAos(const StepConstants& c, Particle& p) {
  // The differences are taken in double, while the later results are rounded to float one by one.
  // The kernels are compared with this function bit by bit, so moving or dropping a cast changes
  // what they must match.
  const double dx2 = static_cast<double>(p.X) - c.C2x, dy2 = static_cast<double>(p.Y) - c.C2y,
               dz2 = static_cast<double>(p.Z) - c.C2z;
  const double dx1 = static_cast<double>(p.X) - c.C1x, dy1 = static_cast<double>(p.Y) - c.C1y,
               dz1 = static_cast<double>(p.Z) - c.C1z;
  // A positive Ep keeps the squared distance above zero even when a particle sits exactly on a
  // core, so the division by the cube below stays finite.
  const float d2sq = static_cast<float>(dx2 * dx2 + dy2 * dy2 + dz2 * dz2 + c.Ep);
  const float d1sq = static_cast<float>(dx1 * dx1 + dy1 * dy1 + dz1 * dz1 + c.Ep);
  const float r2 = static_cast<float>(std::sqrt(static_cast<double>(d2sq)));
  const float r1 = static_cast<float>(std::sqrt(static_cast<double>(d1sq)));
  const float r2c = static_cast<float>(static_cast<double>(r2) * r2 * r2);
  const float r1c = static_cast<float>(static_cast<double>(r1) * r1 * r1);
  // Dividing by the cube of the distance lets the plain difference vector be used below: its own
  // length cancels one power, which leaves an inverse-square pull.
  const float k2 = static_cast<float>(static_cast<double>(c.GM2) / r2c);
  const float k1 = static_cast<float>(static_cast<double>(c.GM1) / r1c);
  const float ax = static_cast<float>(-static_cast<double>(k2) * dx2 - static_cast<double>(k1) * dx1);
  const float ay = static_cast<float>(-static_cast<double>(k2) * dy2 - static_cast<double>(k1) * dy1);
  const float az = static_cast<float>(-static_cast<double>(k2) * dz2 - static_cast<double>(k1) * dz1);
  // The velocity is advanced first and the position then uses the new velocity. Swapping the two
  // groups would give another integrator and other bits.
  p.VX = static_cast<float>(p.VX + static_cast<double>(ax) * c.H);
  p.VY = static_cast<float>(p.VY + static_cast<double>(ay) * c.H);
  p.VZ = static_cast<float>(p.VZ + static_cast<double>(az) * c.H);
  p.X = static_cast<float>(p.X + static_cast<double>(p.VX) * c.H);
  p.Y = static_cast<float>(p.Y + static_cast<double>(p.VY) * c.H);
  p.Z = static_cast<float>(p.Z + static_cast<double>(p.VZ) * c.H);
}

// Two discs of the default galaxies, filled to the largest particle count.
struct Scene {
  RunConstants K{};
  // Indexed by galaxy number, 1 or 2; element 0 of this and the particle containers stays unused.
  GalaxyState Core[3]{};
  std::vector<Particle> Aos[3];
  std::vector<float> Soa[3][6];

  Scene() {
    RunState run{};
    run.Gravity = 2.0f;
    run.Galaxy[2].Mass = 0.35f;
    run.Galaxy[1].Mass = 0.25f;
    run.EpsilonParticle = 0.1f;
    run.EpsilonGalaxy = 0.01f;
    run.Step = 0.4f;
    K = MakeRunConstants(run);
    // The fixed seed makes any two scenes start identical, which KernelMatchesBaseline needs
    // because it builds two of them.
    uint32_t seed = 1968;
    auto uniform = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      // Dropping the low 8 bits leaves 24, and dividing by 2^24 gives a value from 0 up to but not
      // including 1.
      return (seed >> 8) * (1.0 / 16777216.0);
    };
    const float place[3][3] = {{}, {-20.5f, 0, 0}, {22.0f, 0, 0}};
    const float radius[3] = {0, 13.0f, 9.0f};
    for (int g = 1; g <= 2; ++g) {
      Core[g].PositionX = place[g][0];
      Core[g].VelocityY = g == 1 ? 0.06f : -0.051f;
      // The factor 2.0 repeats run.Gravity above and must change with it. For galaxy 1 it gives
      // 2.0 * 0.25 = 0.5.
      const double gm = 2.0 * run.Galaxy[g].Mass;
      for (int i = 0; i < Particles; ++i) {
        const double r = 2.5 + (radius[g] - 2.5) * uniform(), phi = 6.283185307179586 * uniform();
        // The speed of a circular orbit around the disc's own core: with gm = 0.5 and r = 8 it is
        // sqrt(0.0625) = 0.25. The tilts are in radians, about -42 and 120 degrees.
        const double v = std::sqrt(gm / r), tilt = g == 1 ? -0.733 : 2.094;
        Particle p;
        p.X = static_cast<float>(place[g][0] + r * std::cos(phi));
        p.Y = static_cast<float>(r * std::sin(phi) * std::cos(tilt));
        p.Z = static_cast<float>(r * std::sin(phi) * std::sin(tilt));
        p.VX = static_cast<float>(-v * std::sin(phi));
        // The core's own velocity is added so that the disc travels along with its core.
        p.VY = static_cast<float>(Core[g].VelocityY + v * std::cos(phi) * std::cos(tilt));
        p.VZ = static_cast<float>(v * std::cos(phi) * std::sin(tilt));
        Aos[g].push_back(p);
        // Both layouts receive the same rounded floats, so they start with equal bits.
        const float f[6] = {p.X, p.Y, p.Z, p.VX, p.VY, p.VZ};
        for (int a = 0; a < 6; ++a) Soa[g][a].push_back(f[a]);
      }
    }
  }

  void StepAos() {
    // The constants are taken from the cores before they move, and StepCores comes last, so both
    // discs feel the cores at the same positions. StepSoa keeps the same order; otherwise the bits
    // would differ.
    const StepConstants c = MakeStepConstants(K, Core[2], Core[1]);
    for (int g : {2, 1})
      for (Particle& p : Aos[g]) StepParticleAos(c, p);
    StepCores(K, Core[2], Core[1]);
  }

  void StepSoa(StepFunction f) {
    const StepConstants c = MakeStepConstants(K, Core[2], Core[1]);
    for (int g : {2, 1}) {
      std::vector<float>* a = Soa[g];
      f(c, a[0].data(), a[1].data(), a[2].data(), a[3].data(), a[4].data(), a[5].data(), Particles);
    }
    StepCores(K, Core[2], Core[1]);
  }

  // The arrays of this scene hold the same bits as the structures of `other`.
  bool SoaSameAsAos(const Scene& other) const {
    for (int g = 1; g <= 2; ++g)
      for (int i = 0; i < Particles; ++i) {
        const Particle& p = other.Aos[g][i];
        const float f[6] = {p.X, p.Y, p.Z, p.VX, p.VY, p.VZ};
        for (int a = 0; a < 6; ++a)
          if (std::memcmp(&f[a], &Soa[g][a][i], sizeof(float)) != 0) return false;
      }
    return true;
  }
};

// Ten steps of the baseline and of the kernel from the same start.
bool KernelMatchesBaseline(StepFunction f) {
  Scene baseline, kernel;
  for (int step = 0; step < 10; ++step) {
    baseline.StepAos();
    kernel.StepSoa(f);
    // Checking after each step stops at the first difference. The cores are not compared, as both
    // scenes move them with the same StepCores.
    if (!kernel.SoaSameAsAos(baseline)) return false;
  }
  return true;
}

void SetPerParticleCounter(benchmark::State& state) {
  // The invariant rate multiplies by the iterations and divides by the time; inverting it gives
  // seconds per particle-step. A step of 109.2 us gives 109.2 / 10920 us = 10 ns.
  state.counters["per_particle_step"] =
      benchmark::Counter(ParticleSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_StepPlainAos(benchmark::State& state) {
  Scene s;
  for (auto _ : state) {
    s.StepAos();
    benchmark::DoNotOptimize(s.Aos[1].data());
  }
  SetPerParticleCounter(state);
}
BENCHMARK(BM_StepPlainAos)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StepKernel(benchmark::State& state, StepFunction f) {
  // The check runs before the timing loop, on scenes of its own, so it neither counts in the time
  // nor moves the particles that are timed.
  if (!KernelMatchesBaseline(f)) {
    state.SkipWithError("the kernel's bits differ from the baseline");
    return;
  }
  Scene s;
  for (auto _ : state) {
    s.StepSoa(f);
    benchmark::DoNotOptimize(s.Soa[1][0].data());
  }
  SetPerParticleCounter(state);
}

// Collects the median time of each benchmark for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians_[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] =
            run.GetAdjustedRealTime();
  }
  void PrintRatios() const {
    const auto base = medians_.find("BM_StepPlainAos");
    // Without the baseline, for instance when a filter excludes it, no speed-up can be formed and
    // nothing is printed.
    if (base == medians_.end()) return;
    double fastest = base->second;
    for (const auto& [name, time] : medians_) fastest = std::min(fastest, time);
    std::printf("\nmedian per particle-step, speed-up over the plain scalar baseline, time / fastest:\n");
    // The times are in microseconds, the unit set at each registration, hence the factor 1000 for
    // nanoseconds. With a baseline of 218.4, a time of 109.2 prints 10.00 ns and 2.00x.
    for (const auto& [name, time] : medians_)
      std::printf("  %-32s %7.2f ns  %6.2fx  %5.2f\n", name.c_str(), time * 1000.0 / ParticleSteps, base->second / time,
                  time / fastest);
  }

 private:
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  // The kernels are known only at run time, so they are registered here, which must happen before
  // the benchmarks are run.
  for (const StepKernel& kernel : AvailableStepKernels())
    benchmark::RegisterBenchmark((std::string("BM_StepKernel/") + kernel.Name).c_str(), BM_StepKernel, kernel.Function)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The medians are collected while the benchmarks run, so this call has to follow them.
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
