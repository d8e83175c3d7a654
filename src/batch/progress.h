// The progress line on standard error: steps done, steps per second and the
// time left, redrawn in place a few times a second, only on a terminal.
#pragma once

#include <chrono>
#include <string>

namespace kd::batch {

class Progress {
 public:
  // Shown when standard error is a terminal.
  Progress(std::string what, long total);
  ~Progress();  // clears the line
  void Update(long done);

 private:
  std::string what_;
  long total_;
  bool shown_;
  std::chrono::steady_clock::time_point start_, last_;
};

}  // namespace kd::batch
