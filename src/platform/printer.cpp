// The first printer: a file named by KOSMODYN_PRINTER that print-outs are
// appended to as raw bytes, or else the system spooler `lp` in the window.
// A file that does not take the bytes makes the printer not ready.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/platform_state.h"
#include "platform/system.h"

extern char** environ;

namespace kd {

namespace {

PrinterState& printer = Platform.Printer;

const char* PrinterFile() {
  const char* path = std::getenv("KOSMODYN_PRINTER");
  return path != nullptr && *path != '\0' ? path : nullptr;
}

// A regular file on a disk with free blocks may take bytes again; a device
// that refused them (say /dev/full) stays not ready.
bool RoomAgain(std::FILE* file) {
  struct stat info {};
  struct statvfs space {};
  const int fd = fileno(file);
  return fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && fstatvfs(fd, &space) == 0 && space.f_bavail > 0;
}

bool SpoolerOnPath() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string folders(path);
  size_t from = 0;
  while (from <= folders.size()) {
    size_t to = folders.find(':', from);
    if (to == std::string::npos) to = folders.size();
    const std::string folder = to > from ? folders.substr(from, to - from) : ".";
    if (access((folder + "/lp").c_str(), X_OK) == 0) return true;
    from = to + 1;
  }
  return false;
}

bool UsesSpooler() {
  if (PrinterFile() != nullptr || CurrentBackend().IsHeadless()) return false;
  return CurrentBackend().HasPrintService() || SpoolerOnPath();
}

// Hands the text to `lp` on its standard input; the arguments are fixed, no
// shell sees the text.
void SendToSpooler(const std::string& text) {
  if (CurrentBackend().HasPrintService()) return CurrentBackend().PrintText(text);
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  char program[] = "lp";
  char* argv[] = {program, nullptr};
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, "lp", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[0]);
  if (spawned == 0) {
    // A spooler that quits early must not take the program down with SIGPIPE.
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    size_t written = 0;
    while (written < text.size()) {
      const ssize_t n = write(pipeEnds[1], text.data() + written, text.size() - written);
      if (n <= 0) break;
      written += static_cast<size_t>(n);
    }
    sigaction(SIGPIPE, &previous, nullptr);
  }
  close(pipeEnds[1]);
  if (spawned == 0) waitpid(child, nullptr, 0);
}

}  // namespace

uint8_t PrinterStatus() {
  if (const char* path = PrinterFile()) {
    FILE* file = std::fopen(path, "ab");
    if (file == nullptr) return 0;
    if (printer.FileFault && RoomAgain(file)) printer.FileFault = false;
    std::fclose(file);
    return printer.FileFault ? 0 : PrinterReady;
  }
  return UsesSpooler() ? PrinterReady : 0;
}

void PrinterChar(uint8_t ch) {
  if (const char* path = PrinterFile()) {
    if (printer.JobFailed) return;
    FILE* file = std::fopen(path, "ab");
    // The byte only reaches the file when the buffer is flushed at closing.
    const bool written = file != nullptr && std::fputc(ch, file) != EOF;
    const bool closed = file != nullptr && std::fclose(file) == 0;
    if (!written || !closed) printer.FileFault = printer.JobFailed = true;
    return;
  }
  if (UsesSpooler()) printer.Job.push_back(static_cast<char>(ch));
}

void PrinterEndJob() {
  printer.JobFailed = false;
  if (printer.Job.empty()) return;
  const std::string text = PrintOutToUtf8(printer.Job);
  printer.Job.clear();
  SendToSpooler(text);
}

}  // namespace kd
