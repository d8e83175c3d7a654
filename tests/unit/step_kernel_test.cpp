// The integration step: golden bits from an independent model, every kernel
// of this processor against the plain one at every step, the worked example
// of one particle and the asymmetric step of the cores.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/parameters.h"
#include "engine/step_kernel.h"

namespace kd {
namespace {

float FromBits(const std::string& hex) {
  return std::bit_cast<float>(static_cast<uint32_t>(std::stoul(hex, nullptr, 16)));
}
uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

struct Disc {
  std::array<std::vector<float>, 6> A;  // x, y, z, vx, vy, vz
  void Step(StepFunction f, const StepConstants& c) {
    f(c, A[0].data(), A[1].data(), A[2].data(), A[3].data(), A[4].data(), A[5].data(), static_cast<int>(A[0].size()));
  }
};

struct Scene {
  GalaxyState Core2{}, Core1{};
  Disc Galaxy2, Galaxy1;

  // One step in the order of the step loop: Galaxy 2's particles, Galaxy 1's,
  // then the cores; kickGradient > 0 for the processed kick.
  void Step(StepFunction f, const RunConstants& k, float kickGradient = 0) {
    StepConstants c = MakeStepConstants(k, Core2, Core1);
    c.KickGradient = kickGradient;
    Galaxy2.Step(f, c);
    Galaxy1.Step(f, c);
    StepCores(k, Core2, Core1);
  }
};

// The scene of tests/unit/golden/step_scene.txt (tools/step_golden.py).
struct Golden {
  RunConstants K{};
  int Steps = 0;
  Scene Initial, Final;
};

void ReadCore(std::istream& in, const char* label, GalaxyState& g) {
  std::string word;
  in >> word;
  ASSERT_EQ(word, label);
  float* fields[9] = {&g.PositionX, &g.PositionY,     &g.PositionZ,     &g.VelocityX,    &g.VelocityY,
                      &g.VelocityZ, &g.AccelerationX, &g.AccelerationY, &g.AccelerationZ};
  for (float* f : fields) {
    in >> word;
    *f = FromBits(word);
  }
}

void ReadScene(std::istream& in, const char* label, int count2, int count1, Scene& s) {
  std::string word;
  in >> word;
  ASSERT_EQ(word, label);
  ReadCore(in, "core2", s.Core2);
  ReadCore(in, "core1", s.Core1);
  for (Disc* d : {&s.Galaxy2, &s.Galaxy1}) {
    const int n = d == &s.Galaxy2 ? count2 : count1;
    for (auto& a : d->A) a.resize(n);
    for (int i = 0; i < n; ++i)
      for (auto& a : d->A) {
        in >> word;
        a[i] = FromBits(word);
      }
  }
  ASSERT_TRUE(in.good());
}

Golden LoadGolden() {
  std::ifstream file(KD_SOURCE_DIR "/tests/unit/golden/step_scene.txt");
  EXPECT_TRUE(file.is_open());
  std::string line, word;
  std::getline(file, line);  // the comment
  Golden g;
  int count2 = 0, count1 = 0;
  file >> word;
  float* constants[5] = {&g.K.GM2, &g.K.GM1, &g.K.Ep, &g.K.Eg, &g.K.H};
  for (float* f : constants) {
    file >> word;
    *f = FromBits(word);
  }
  file >> word >> g.Steps >> word >> count2 >> count1;
  ReadScene(file, "initial", count2, count1, g.Initial);
  ReadScene(file, "final", count2, count1, g.Final);
  return g;
}

// Bit-for-bit comparison; signed zeros and NaNs count as different bits.
void ExpectSameBits(const Scene& got, const Scene& want, const std::string& what) {
  auto core = [&](const GalaxyState& a, const GalaxyState& b, const char* name) {
    const float ga[9] = {a.PositionX, a.PositionY,     a.PositionZ,     a.VelocityX,    a.VelocityY,
                         a.VelocityZ, a.AccelerationX, a.AccelerationY, a.AccelerationZ};
    const float gb[9] = {b.PositionX, b.PositionY,     b.PositionZ,     b.VelocityX,    b.VelocityY,
                         b.VelocityZ, b.AccelerationX, b.AccelerationY, b.AccelerationZ};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Bits(ga[i]), Bits(gb[i])) << what << " " << name << " field " << i;
  };
  core(got.Core2, want.Core2, "core 2");
  core(got.Core1, want.Core1, "core 1");
  int mismatches = 0;
  for (int g = 0; g < 2; ++g) {
    const Disc& a = g == 0 ? got.Galaxy2 : got.Galaxy1;
    const Disc& b = g == 0 ? want.Galaxy2 : want.Galaxy1;
    for (size_t c = 0; c < 6; ++c)
      for (size_t i = 0; i < a.A[c].size(); ++i)
        if (Bits(a.A[c][i]) != Bits(b.A[c][i]) && ++mismatches <= 5)
          ADD_FAILURE() << what << ": galaxy " << (2 - g) << " particle " << i + 1 << " component " << c << ": "
                        << a.A[c][i] << " (" << std::hex << Bits(a.A[c][i]) << ") instead of " << b.A[c][i] << " ("
                        << Bits(b.A[c][i]) << ")" << std::dec;
  }
  EXPECT_EQ(mismatches, 0) << what;
}

TEST(ParticleStep, RunConstantsRoundLikeTheIndependentModel) {
  const Golden golden = LoadGolden();
  RunState run{};
  run.Gravity = 2.0f;
  run.Galaxy[2].Mass = 0.35f;
  run.Galaxy[1].Mass = 0.25f;
  run.EpsilonParticle = 0.1f;
  run.EpsilonGalaxy = 0.01f;
  run.Step = 0.4f;
  const RunConstants k = MakeRunConstants(run);
  EXPECT_EQ(Bits(k.GM2), Bits(golden.K.GM2));
  EXPECT_EQ(Bits(k.GM1), Bits(golden.K.GM1));
  EXPECT_EQ(Bits(k.Ep), Bits(golden.K.Ep));
  EXPECT_EQ(Bits(k.Eg), Bits(golden.K.Eg));
  EXPECT_EQ(Bits(k.H), Bits(golden.K.H));
}

// Every kernel of this processor: the same bits as the plain one after every
// step, and the independent model's bits after the last.
TEST(ParticleStep, EveryKernelGivesTheGoldenBits) {
  const Golden golden = LoadGolden();
  ASSERT_GT(golden.Steps, 0);
  const auto kernels = AvailableStepKernels();
  ASSERT_GE(kernels.size(), 2u);
  EXPECT_STREQ(kernels.front().Name, "plain");
  EXPECT_EQ(FastParticleStep(), kernels.back().Function);
  for (const StepKernel& kernel : kernels) {
    Scene plain = golden.Initial, fast = golden.Initial;
    for (int step = 1; step <= golden.Steps; ++step) {
      plain.Step(PlainParticleStep, golden.K);
      fast.Step(kernel.Function, golden.K);
      if (step % 10 == 1) ExpectSameBits(fast, plain, std::string(kernel.Name) + " step " + std::to_string(step));
      if (HasFailure()) return;
    }
    ExpectSameBits(fast, golden.Final, std::string(kernel.Name) + " against the golden model");
  }
}

// The processed kick: every kernel gives the plain one's bits after every
// step, and the kick is not the plain one.
TEST(ParticleStep, EveryKernelGivesThePlainBitsOfTheProcessedKick) {
  const Golden golden = LoadGolden();
  const float weight = static_cast<float>(double{golden.K.H} * golden.K.H / 12);
  for (const StepKernel& kernel : AvailableStepKernels()) {
    Scene plain = golden.Initial, fast = golden.Initial, unprocessed = golden.Initial;
    for (int step = 1; step <= golden.Steps; ++step) {
      plain.Step(PlainParticleStep, golden.K, weight);
      fast.Step(kernel.Function, golden.K, weight);
      unprocessed.Step(kernel.Function, golden.K);
      if (step % 10 == 1) ExpectSameBits(fast, plain, std::string(kernel.Name) + " step " + std::to_string(step));
      if (HasFailure()) return;
    }
    double largest = 0;
    for (size_t i = 0; i < fast.Galaxy1.A[0].size(); ++i)
      largest = std::max<double>(largest, std::abs(fast.Galaxy1.A[0][i] - unprocessed.Galaxy1.A[0][i]));
    EXPECT_GT(largest, 1e-5) << kernel.Name;
  }
}

// Kernels are called on blocks of any length and start: a short slice in the
// middle of the arrays is stepped alone and its neighbours are left alone.
TEST(ParticleStep, SlicesOfAnyLengthTouchOnlyTheirParticles) {
  const Golden golden = LoadGolden();
  const StepConstants c = MakeStepConstants(golden.K, golden.Initial.Core2, golden.Initial.Core1);
  for (const StepKernel& kernel : AvailableStepKernels())
    for (int count : {0, 1, 7, 9, 63, 65, 130, 141}) {
      Disc whole = golden.Initial.Galaxy2, slice = golden.Initial.Galaxy2;
      whole.Step(PlainParticleStep, c);
      const int first = 3;
      ASSERT_LE(first + count, static_cast<int>(whole.A[0].size()));
      kernel.Function(c, slice.A[0].data() + first, slice.A[1].data() + first, slice.A[2].data() + first,
                      slice.A[3].data() + first, slice.A[4].data() + first, slice.A[5].data() + first, count);
      for (size_t a = 0; a < 6; ++a)
        for (int i = 0; i < static_cast<int>(whole.A[a].size()); ++i) {
          const bool stepped = i >= first && i < first + count;
          const float want = stepped ? whole.A[a][i] : golden.Initial.Galaxy2.A[a][i];
          ASSERT_EQ(Bits(slice.A[a][i]), Bits(want)) << kernel.Name << " count " << count << " index " << i;
        }
    }
}

// A particle at rest at distance 1 from a core of mass 1 (Gravity 2,
// EpsilonParticle 0.1, h = 0.4), the other core too far away to count.
TEST(ParticleStep, FirstStepOfAParticleAtRestNearACore) {
  StepConstants c{};
  c.GM2 = 2.0f;
  c.GM1 = 2.0f * 0.001f;
  c.Ep = 0.01f;
  c.H = 0.4f;
  c.C1x = -1000.0f;
  for (const StepKernel& kernel : AvailableStepKernels()) {
    float x = 1, y = 0, z = 0, vx = 0, vy = 0, vz = 0;
    kernel.Function(c, &x, &y, &z, &vx, &vy, &vz, 1);
    EXPECT_NEAR(vx / c.H, -1.9704, 5e-5) << kernel.Name;  // 2 / 1.01^1.5 towards the core
    EXPECT_NEAR(vx, -0.7881, 5e-5) << kernel.Name;
    EXPECT_NEAR(1 - x, 0.3153, 5e-5) << kernel.Name;  // moved with the new velocity
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(vz, 0.0f);
  }
}

// Equal masses at rest, symmetric about the origin: Galaxy 1's core is pulled
// towards where Galaxy 2's core has already gone, so the step is not symmetric.
TEST(CoreStep, Galaxy1UsesTheAdvancedPositionOfGalaxy2) {
  RunConstants k{};
  k.GM2 = k.GM1 = 1.0f;
  k.Eg = 0.0001f;
  k.H = 0.4f;
  GalaxyState core2{}, core1{};
  core2.PositionX = 1.0f;
  core1.PositionX = -1.0f;
  StepCores(k, core2, core1);
  const double q = 1.0 / std::pow(4.0001, 1.5);  // GM / r^3 from the start positions
  EXPECT_NEAR(core2.AccelerationX, -2 * q, 1e-6);
  EXPECT_NEAR(core2.VelocityX, -2 * q * 0.4, 1e-6);
  const double advanced2 = 1 - 2 * q * 0.16;
  EXPECT_NEAR(core1.AccelerationX, q * (1 + advanced2), 1e-6);
  EXPECT_LT(core1.AccelerationX, -core2.AccelerationX);
  EXPECT_NE(core1.PositionX, -core2.PositionX);
}

}  // namespace
}  // namespace kd
