#include "engine/step_threads.h"

#include <algorithm>

#include "engine/stepping.h"

namespace kd {

namespace {

// A part's share is a multiple of this, so that the kernels' blocks stay
// whole except at the very end of a galaxy.
constexpr int PartBlock = 256;
// Below this many particles a step is over before a worker wakes.
constexpr int ParticlesPerPart = 16384;

}  // namespace

PartRange PartOf(int countAll, int part, int parts) {
  const int blocks = (countAll + PartBlock - 1) / PartBlock;
  const int perPart = (blocks + parts - 1) / parts;
  const int first = std::min(countAll, part * perPart * PartBlock);
  const int last = std::min(countAll, (part + 1) * perPart * PartBlock);
  return {first, last - first};
}

StepThreads::StepThreads(int threads) {
  for (int part = 1; part < threads; ++part) workers_.emplace_back([this, part] { WorkerLoop(part); });
}

StepThreads::~StepThreads() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void StepThreads::WorkerLoop(int part) {
  uint64_t seen = 0;
  for (;;) {
    const std::function<void(int, int)>* work;
    int parts;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || (generation_ != seen && part < parts_); });
      if (stopping_) return;
      seen = generation_;
      work = work_;
      parts = parts_;
    }
    (*work)(part, parts);
    {
      std::lock_guard lock(mutex_);
      if (--pending_ == 0) finished_.notify_one();
    }
  }
}

void StepThreads::RunParts(int parts, const std::function<void(int part, int parts)>& work) {
  parts = std::clamp(parts, 1, Threads());
  if (parts > 1) {
    {
      std::lock_guard lock(mutex_);
      work_ = &work;
      parts_ = parts;
      pending_ = parts - 1;
      ++generation_;
    }
    wake_.notify_all();
  }
  work(0, parts);
  if (parts > 1) {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return pending_ == 0; });
    work_ = nullptr;
  }
}

void StepThreads::Step(Simulation& sim, Integrator integrator) {
  const StepConstants c = BeginStep(sim, integrator);
  int counts[3] = {0, 0, 0};
  for (int g = 1; g <= 2; ++g) counts[g] = StoredParticleCount(sim, g);
  const int parts = std::min(Threads(), 1 + (counts[1] + counts[2]) / ParticlesPerPart);
  RunParts(parts, [&](int part, int n) {
    for (int g : {2, 1}) {
      const PartRange r = PartOf(counts[g], part, n);
      if (r.Count > 0) StepParticles(sim, integrator, c, g, r.First, r.Count);
    }
  });
  FinishStep(sim, integrator);
}

}  // namespace kd
