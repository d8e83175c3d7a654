/*
 * Notes termination signals for the runs to poll, and clears away temporaries whose process is
 * gone. The handler does no more than set one atomic; ThrowIfInterrupted turns it into an
 * exception in ordinary code, where unwinding is possible. The earlier signal actions are kept in
 * one shared array, so InterruptHandling objects must not overlap in time.
 */
#include "batch/temporaries.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string_view>

#include "batch/failure.h"

namespace kd::batch {

namespace {

constexpr int Handled[] = {SIGINT, SIGTERM, SIGHUP};
std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");
struct sigaction before[std::size(Handled)];

void Note(int signal) {
  int none = 0;
  // Succeeds only from 0, so the first signal stays: SIGTERM after SIGINT still ends with 128 + 2
  // = 130.
  caught.compare_exchange_strong(none, signal);
}

// Digits and nothing else, as a number; -1 otherwise.
long Number(std::string_view text) {
  // Nine digits fit even a 32-bit long, so stol can't throw.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string_view::npos) return -1;
  return std::stol(std::string(text));
}

// Signal 0 delivers nothing and only asks. EPERM means that the process exists but belongs to
// another user.
bool Running(long pid) { return pid == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

}  // namespace

long TemporaryOwner(std::string_view name) {
  constexpr std::string_view Prefix = ".kosmodyn-", Suffix = ".tmp";
  if (name.size() <= Prefix.size() + Suffix.size() || name.substr(0, Prefix.size()) != Prefix ||
      name.substr(name.size() - Suffix.size()) != Suffix)
    return -1;
  std::string_view numbers = name.substr(Prefix.size(), name.size() - Prefix.size() - Suffix.size());
  const size_t first = numbers.find('-'), second = numbers.rfind('-');
  // For "4711-2-1" the dashes are at 4 and 6 and the owner is 4711. A fourth number leaves a dash
  // in the middle part, which Number refuses.
  if (first == std::string_view::npos || first == second || Number(numbers.substr(first + 1, second - first - 1)) < 0 ||
      Number(numbers.substr(second + 1)) < 0)
    return -1;
  return Number(numbers.substr(0, first));
}

InterruptHandling::InterruptHandling() {
  caught = 0;
  struct sigaction action {};
  action.sa_handler = Note;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (size_t i = 0; i < std::size(Handled); ++i) sigaction(Handled[i], &action, &before[i]);
}

InterruptHandling::~InterruptHandling() {
  for (size_t i = 0; i < std::size(Handled); ++i) sigaction(Handled[i], &before[i], nullptr);
}

void ThrowIfInterrupted() {
  const int signal = caught.load();
  if (signal == 0) return;
  const char* name = signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP";
  throw Failure(std::string("interrupted by ") + name, 128 + signal);
}

bool InterruptCame() { return caught.load() != 0; }

void RemoveStaleTemporaries(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  for (fs::directory_iterator entry(folder.empty() ? "." : folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const long pid = TemporaryOwner(entry->path().filename().string());
    std::error_code ignored;
    // The test for pid > 0 comes first, as kill takes 0 and negative numbers for groups of
    // processes.
    if (pid > 0 && !Running(pid) && entry->is_regular_file(ignored)) fs::remove(entry->path(), ignored);
  }
}

}  // namespace kd::batch
