// The step on several threads: persistent workers that sleep on a condition
// variable between steps, taking blocks of particles one at a time; the
// cores are stepped on the calling thread after all particles, as in Step.
// Every particle's step depends only on its own values and the step's
// constants (the cores and their path), so the result has the same bits for
// every thread count.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/integrator.h"
#include "engine/simulation.h"
#include "engine/step_kernel.h"

namespace kd {

class StepThreads {
 public:
  // 1 or less steps on the calling thread alone.
  explicit StepThreads(int threads);
  ~StepThreads();
  StepThreads(const StepThreads&) = delete;
  StepThreads& operator=(const StepThreads&) = delete;

  int Threads() const { return threads_; }

  // One step of the simulation, as Step(sim, integrator) gives it.
  void Step(Simulation& sim, Integrator integrator = Integrator::Classic);
  // `count` steps with the bits of as many Step calls, for callers that look
  // at nothing between them. The cores' path is computed first (they feel
  // nothing of the particles); then each block of particles that fits a
  // core's cache takes every step before the next block is read, so that
  // the particles cross the memory bus once instead of once a step.
  void Steps(Simulation& sim, int count, Integrator integrator = Integrator::Classic);
  // The constants of step s (0-based) of the last Steps call of two steps or
  // more: where the cores stood as it began, for callers that follow them.
  const StepConstants& PathStep(int s) const { return path_[static_cast<size_t>(s)]; }

  // Runs work(part, parts) for part 0..parts-1 at once, part 0 on the calling
  // thread, and returns when every part is done. parts <= Threads().
  void RunParts(int parts, const std::function<void(int part, int parts)>& work);

 private:
  void WorkerLoop(int part);

  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  const std::function<void(int, int)>* work_ = nullptr;
  int parts_ = 0;
  int pending_ = 0;
  uint64_t generation_ = 0;
  bool stopping_ = false;
  int threads_ = 1;
  // Started by the first call that shares work among them: a run too small
  // to share (or a short process) starts none.
  std::vector<std::thread> workers_;
  std::vector<StepConstants> path_;  // each step's constants, for Steps; grows to the longest stretch
};

}  // namespace kd
