#include "engine/step_threads.h"

#include <algorithm>
#include <atomic>

#include "engine/stepping.h"

namespace kd {

namespace {

// Below this many particles a step is over before a worker wakes.
constexpr int ParticlesPerPart = 16384;
// The share a thread takes at a time, and the particles that take several
// steps in a row: their six arrays (24 bytes a particle, 96 KiB) stay in a
// core's second-level cache (1 MiB on the machines we measure) beside what
// the prefetcher brings of the next block. A single thread steps as fast
// with 1,024 as with 32,768; the smaller block lets the threads end a
// stretch closer together. A multiple of the kernels' blocks, so those stay
// whole except at a galaxy's end.
constexpr int CacheBlock = 4096;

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

// The blocks of both galaxies, Galaxy 2's first, handed out one at a time
// from a shared counter: a thread that another program slows down takes
// fewer, so the others never wait long for it (a fixed split waits for the
// slowest thread).
class BlockQueue {
 public:
  explicit BlockQueue(const Share& share) : counts_{share.Counts[1], share.Counts[2]} {
    blocks2_ = (counts_[1] + CacheBlock - 1) / CacheBlock;
    blocks_ = blocks2_ + (counts_[0] + CacheBlock - 1) / CacheBlock;
  }
  // Runs step(galaxy, first, count) for each block that this thread takes.
  template <typename StepBlock>
  void Drain(StepBlock step) {
    for (int b = next_++; b < blocks_; b = next_++) {
      const int galaxy = b < blocks2_ ? 2 : 1;
      const int first = (b < blocks2_ ? b : b - blocks2_) * CacheBlock;
      step(galaxy, first, std::min(CacheBlock, counts_[galaxy - 1] - first));
    }
  }

 private:
  int counts_[2];  // Galaxy 1's, Galaxy 2's
  int blocks2_ = 0, blocks_ = 0;
  std::atomic<int> next_{0};
};

}  // namespace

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
      // A worker whose part is not below parts_ sleeps through that generation; comparing for
      // inequality lets it join a later one.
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
  BlockQueue blocks(share);
  RunParts(share.Parts, [&](int, int) {
    blocks.Drain([&](int g, int first, int count) { StepParticles(sim, integrator, c, g, first, count); });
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
  BlockQueue blocks(share);
  RunParts(share.Parts, [&](int, int) {
    blocks.Drain([&](int g, int first, int n) {
      for (int s = 0; s < count; ++s) StepParticles(sim, integrator, path_[static_cast<size_t>(s)], g, first, n);
    });
  });
}

}  // namespace kd
