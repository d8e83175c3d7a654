// The first printer: a file named by KOSMODYN_PRINTER that print-outs are
// appended to as raw bytes, or else the system spooler `lp` in the window.
// A print-out that is not written is told outside the emulated screen (the
// title bar and one line on standard error); the next one tries again.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

// A file or a device, opened so that it never blocks: a device that is not
// ready fails at once instead of holding the program (and its break
// request) for good. A FIFO is not opened at all, as by the file dialogs
// (the Node.js build would wait for a reader whatever the flags); it counts
// as one without a reader. O_NONBLOCK also covers a FIFO made in between.
int OpenPrinterFile(const char* path) {
  struct stat info {};
  if (stat(path, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))) {
    errno = ENXIO;
    return -1;
  }
  return open(path, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
}

void ReportFailedPrintOut(const std::string& cause) {
  ShowWindowNotice("print-out failed: " + cause);
  std::fprintf(stderr, "kosmodyn: print-out failed: %s\n", cause.c_str());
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

// The first line that the spooler wrote to its standard error, else its
// exit status.
std::string SpoolerFailure(std::FILE* errors, int status) {
  char line[200] = "";
  std::rewind(errors);
  if (std::fgets(line, sizeof line, errors) != nullptr) {
    line[std::strcspn(line, "\r\n")] = '\0';
    if (line[0] != '\0') return line;
  }
  if (WIFEXITED(status)) return "lp ended with status " + std::to_string(WEXITSTATUS(status));
  return "lp ended by signal " + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// Hands the text to `lp` on its standard input; the arguments are fixed, no
// shell sees the text. Its complaints are kept for the one line that tells
// of a failure.
void SendToSpooler(const std::string& text) {
  if (CurrentBackend().HasPrintService()) return CurrentBackend().PrintText(text);
  std::FILE* errors = std::tmpfile();
  int pipeEnds[2];
  if (errors == nullptr || pipe2(pipeEnds, O_CLOEXEC) != 0) {
    ReportFailedPrintOut(std::strerror(errno));
    if (errors != nullptr) std::fclose(errors);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fileno(errors), STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, fileno(errors));
  char program[] = "lp";
  char* argv[] = {program, nullptr};
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, "lp", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[0]);
  if (spawned == 0) {
    // A spooler that quits early must not take the program down with SIGPIPE.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    size_t written = 0;
    while (written < text.size()) {
      const ssize_t n = write(pipeEnds[1], text.data() + written, text.size() - written);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      written += static_cast<size_t>(n);
    }
    sigaction(SIGPIPE, &previous, nullptr);
  }
  close(pipeEnds[1]);
  int status = 0;
  if (spawned != 0) {
    ReportFailedPrintOut(std::string("lp: ") + std::strerror(spawned));
  } else {
    pid_t ended = 0;
    do ended = waitpid(child, &status, 0);
    while (ended < 0 && errno == EINTR);
    if (ended == child && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
      ReportFailedPrintOut(SpoolerFailure(errors, status));
  }
  std::fclose(errors);
}

}  // namespace

uint8_t PrinterStatus() {
  if (const char* path = PrinterFile()) {
    // A printer file that cannot be opened is a printer that is not ready;
    // the screen says nothing of it, the title bar does.
    const int fd = OpenPrinterFile(path);
    if (fd < 0) {
      ReportFailedPrintOut(std::strerror(errno));
      return 0;
    }
    close(fd);
    return PrinterReady;
  }
  return UsesSpooler() ? PrinterReady : 0;
}

void PrinterChar(uint8_t ch) {
  if (const char* path = PrinterFile()) {
    if (printer.JobError != 0) return;
    const int fd = OpenPrinterFile(path);
    ssize_t written = -1;
    if (fd >= 0) {
      do written = write(fd, &ch, 1);
      while (written < 0 && errno == EINTR);
      if (written == 0) errno = ENOSPC;
    }
    if (written != 1) printer.JobError = errno != 0 ? errno : EIO;
    if (fd >= 0 && close(fd) != 0 && printer.JobError == 0) printer.JobError = errno;
    return;
  }
  if (UsesSpooler()) printer.Job.push_back(static_cast<char>(ch));
}

void PrinterEndJob() {
  if (printer.JobError != 0) ReportFailedPrintOut(std::strerror(printer.JobError));
  printer.JobError = 0;
  if (printer.Job.empty()) return;
  const std::string text = PrintOutToUtf8(printer.Job);
  printer.Job.clear();
  SendToSpooler(text);
}

}  // namespace kd
