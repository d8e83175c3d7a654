/*
 * Draws one line on standard error and rewrites it in place, with rate and time left reckoned from
 * the average since the start.
 */
#include "batch/progress.h"

#include <unistd.h>

#include <cstdio>

namespace kd::batch {

Progress::Progress(std::string what, long total)
    : what_(std::move(what)),
      total_(total),
      shown_(isatty(STDERR_FILENO) == 1),
      start_(std::chrono::steady_clock::now()),
      last_(start_) {}

Progress::~Progress() {
  if (shown_) std::fprintf(stderr, "\r\033[K");
}

void Progress::Update(long done) {
  if (!shown_) return;
  const auto now = std::chrono::steady_clock::now();
  // Draws at most every 200 ms, but the last step is not held back.
  if (now - last_ < std::chrono::milliseconds(200) && done < total_) return;
  last_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double rate = seconds > 0 ? done / seconds : 0;
  // With 50 of 200 steps done in 10 s the rate is 5/s and 30 s are left.
  const double left = rate > 0 ? (total_ - done) / rate : 0;
  std::fprintf(stderr, "\r\033[K%s %ld/%ld  %.0f/s  %.0f s left", what_.c_str(), done, total_, rate, left);
  std::fflush(stderr);
}

}  // namespace kd::batch
