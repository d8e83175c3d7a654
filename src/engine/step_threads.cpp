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
// Particles that take several steps in a row: their six arrays (24 bytes a
// particle) stay in a core's second-level cache.
constexpr int CacheBlock = 8192;

// The particles of each galaxy (1 and 2), and how many parts share them.
struct Share {
  int Counts[3] = {0, 0, 0};
  int Parts = 1;
};
Share ShareOf(const Simulation& sim, int threads) {
  Share share;
  for (int g = 1; g <= 2; ++g) share.Counts[g] = StoredParticleCount(sim, g);
  share.Parts = std::min(threads, 1 + (share.Counts[1] + share.Counts[2]) / ParticlesPerPart);
  return share;
}

}  // namespace

PartRange PartOf(int countAll, int part, int parts) {
  const int blocks = (countAll + PartBlock - 1) / PartBlock;
  const int perPart = (blocks + parts - 1) / parts;
  const int first = std::min(countAll, part * perPart * PartBlock);
  const int last = std::min(countAll, (part + 1) * perPart * PartBlock);
  return {first, last - first};
}

StepThreads::StepThreads(int threads) : threads_(std::max(1, threads)) {}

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
  // A new worker waits for a generation that includes its part.
  while (static_cast<int>(workers_.size()) + 1 < parts) {
    const int part = static_cast<int>(workers_.size()) + 1;
    workers_.emplace_back([this, part] { WorkerLoop(part); });
  }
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
  const Share share = ShareOf(sim, Threads());
  const int* counts = share.Counts;
  RunParts(share.Parts, [&](int part, int n) {
    for (int g : {2, 1}) {
      const PartRange r = PartOf(counts[g], part, n);
      if (r.Count > 0) StepParticles(sim, integrator, c, g, r.First, r.Count);
    }
  });
  FinishStep(sim, integrator);
}

void StepThreads::Steps(Simulation& sim, int count, Integrator integrator) {
  if (count <= 1) {
    if (count == 1) Step(sim, integrator);
    return;
  }
  if (path_.size() < static_cast<size_t>(count)) path_.resize(static_cast<size_t>(count));
  // BeginStep of the first step may kick every particle (a change of
  // integrator); after it the velocities' state matches and BeginStep only
  // reads the cores.
  for (int s = 0; s < count; ++s) {
    path_[static_cast<size_t>(s)] = BeginStep(sim, integrator);
    FinishStep(sim, integrator);
  }
  const Share share = ShareOf(sim, Threads());
  const int* counts = share.Counts;
  RunParts(share.Parts, [&](int part, int n) {
    for (int g : {2, 1}) {
      const PartRange r = PartOf(counts[g], part, n);
      for (int first = r.First; first < r.First + r.Count; first += CacheBlock) {
        const int block = std::min(CacheBlock, r.First + r.Count - first);
        for (int s = 0; s < count; ++s) StepParticles(sim, integrator, path_[static_cast<size_t>(s)], g, first, block);
      }
    }
  });
}

}  // namespace kd
