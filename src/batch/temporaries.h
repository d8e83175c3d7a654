// Interrupted runs leave nothing behind. While an InterruptHandling lives,
// SIGINT, SIGTERM and SIGHUP only note the signal; the runs look at it
// between steps (ThrowIfInterrupted) and end through the usual unwinding,
// so that every file being written removes its temporary, and the program
// exits with 128 + the signal. A second signal of the same kind ends the
// program at once.
//
// What a process that was killed outright (SIGKILL, a power cut) left is
// removed by the next run in the folder: the temporaries of replacing files
// carry their process id, and those of processes that are gone go.
#pragma once

#include <string>
#include <string_view>

namespace kd::batch {

class InterruptHandling {
 public:
  InterruptHandling();
  ~InterruptHandling();  // the signals' earlier handling back
  InterruptHandling(const InterruptHandling&) = delete;
  InterruptHandling& operator=(const InterruptHandling&) = delete;
};

// Throws Failure("interrupted by SIGTERM", 128 + signal) once a signal came.
void ThrowIfInterrupted();
// Whether a signal came, for work that ends by itself first (a fit writes
// the best found so far, then throws).
bool InterruptCame();

// The process id in a replacing file's temporary name (.kosmodyn-PID-N-N.tmp),
// -1 for any other name.
long TemporaryOwner(std::string_view name);

// Removes the temporaries (.kosmodyn-PID-N-N.tmp) in the folder whose
// process is not running on this machine. Only for folders that no other
// machine writes into at the same time: a process id says nothing there.
void RemoveStaleTemporaries(const std::string& folder);

}  // namespace kd::batch
