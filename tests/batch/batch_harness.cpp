/*
 * Starts programs as child processes, hands back their exit status and captured output, and gives
 * a test a private folder to run them in. A test fills a Folder, passes its Dir() to RunBatch or
 * RunShell as the working folder, then inspects the result and the files left behind. Both calls
 * go through Spawn, which blocks until the child ends. The folder is removed with its Folder
 * object, so files must be read before that goes out of scope.
 */
#include "batch_harness.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace batch_test {

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

Folder::Folder() {
  std::string pattern = (fs::temp_directory_path() / "kosmodyn-batch-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
}

Folder::~Folder() {
  // Setting KD_KEEP_BATCH_TEST, even to an empty value, leaves the folder on disk for inspection.
  if (std::getenv("KD_KEEP_BATCH_TEST")) return;
  std::error_code ignored;
  // A test may have taken the write bit away.
  fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
  // The iterator hands out a folder before it descends into it, so the body restores the bits in
  // time.
  for (const auto& entry : fs::recursive_directory_iterator(dir_, ignored))
    if (entry.is_directory(ignored))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(dir_, ignored);
}

std::string Folder::Example(const std::string& name) const {
  fs::copy_file(fs::path(KD_RUN_DIR) / name, dir_ / name, fs::copy_options::overwrite_existing);
  return Path(name);
}

void Folder::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(dir_ / name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string Folder::Read(const std::string& name) const { return ReadWholeFile(Path(name)); }
bool Folder::Exists(const std::string& name) const { return fs::exists(dir_ / name); }

std::vector<std::string> Folder::Files(const std::string& sub) const {
  std::vector<std::string> names;
  std::error_code ignored;
  // With the error code given, a sub folder that does not exist yields an empty list instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(dir_ / sub, ignored))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ProgramPath() { return KD_BATCH; }

namespace {

ProgramResult Spawn(const std::vector<std::string>& argvStrings, const fs::path& workDir) {
  // Files rather than pipes take the output: a full pipe would block the child while the parent
  // sits in waitpid.
  char outName[] = "/tmp/kosmodyn-batch-out-XXXXXX", errName[] = "/tmp/kosmodyn-batch-err-XXXXXX";
  const int out = mkstemp(outName), err = mkstemp(errName);
  const pid_t pid = fork();
  if (pid == 0) {
    // _exit skips the exit handlers and stdio buffers that fork copied from the parent; 126 marks
    // a failed setup, 127 a failed execv.
    if (dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(workDir.c_str()) != 0) _exit(126);
    if (!freopen("/dev/null", "r", stdin)) _exit(126);
    std::vector<char*> argv;
    std::vector<std::string> copy = argvStrings;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ProgramResult result;
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  close(out);
  close(err);
  result.Out = ReadWholeFile(outName);
  result.Err = ReadWholeFile(errName);
  unlink(outName);
  unlink(errName);
  return result;
}

}  // namespace

ProgramResult RunBatch(const std::vector<std::string>& args, const fs::path& workDir) {
  std::vector<std::string> argv{ProgramPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return Spawn(argv, workDir);
}

ProgramResult RunShell(const std::string& command, const fs::path& workDir) {
  return Spawn({"/bin/sh", "-c", command}, workDir);
}

bool IsOneLine(const std::string& text) {
  return !text.empty() && text.back() == '\n' && std::count(text.begin(), text.end(), '\n') == 1;
}

}  // namespace batch_test
