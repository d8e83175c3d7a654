#include "harness.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace e2e {

namespace {

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace

RunFolder::RunFolder() {
  std::string pattern = (fs::temp_directory_path() / "kosmodyn-e2e-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  const fs::path run = KD_RUN_DIR;
  fs::create_symlink(run / "kosmodyn", dir_ / "kosmodyn");
  for (const auto& entry : fs::directory_iterator(run)) {
    if (entry.path().filename() == "kosmodyn" || !entry.is_regular_file()) continue;
    const auto ext = entry.path().extension().string();
    if (ext == ".HEL" || ext == ".EIN") fs::copy_file(entry.path(), dir_ / entry.path().filename());
  }
}

RunFolder::~RunFolder() {
  if (std::getenv("KD_KEEP_E2E")) return;
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

void RunFolder::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(dir_ / name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string RunFolder::Read(const std::string& name) const { return Slurp(dir_ / name); }
bool RunFolder::Exists(const std::string& name) const { return fs::exists(dir_ / name); }
void RunFolder::Remove(const std::string& name) const { fs::remove(dir_ / name); }

RunResult RunFolder::Run(const std::string& script, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env, int timeoutSeconds) const {
  Write("script.txt", script);
  const fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("KOSMODYN_PLATFORM", "headless", 1);
    setenv("KOSMODYN_SCRIPT", (dir_ / "script.txt").c_str(), 1);
    unsetenv("KOSMODYN_PRINTER");
    unsetenv("KOSMODYN_FREE_BYTES");
    unsetenv("KOSMODYN_FREE_MEMORY");
    unsetenv("KOSMODYN_CLOCK");
    for (const auto& [key, value] : env) setenv(key.c_str(), value.c_str(), 1);
    if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(126);
    if (!freopen("/dev/null", "r", stdin)) _exit(126);
    std::vector<std::string> argvStrings{(dir_ / "kosmodyn").string()};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (chdir(startDir_.c_str()) != 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  RunResult result;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (true) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      result.Stderr = "e2e: timed out\n";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) result.ExitCode = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) result.ExitCode = 128 + WTERMSIG(status);
  result.Stdout = Slurp(out);
  result.Stderr += Slurp(err);
  return result;
}

std::vector<std::string> RunFolder::TextDump(const std::string& name) const {
  std::vector<std::string> lines;
  std::istringstream in(Read(name));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::u32string> RunFolder::TextDump32(const std::string& name) const {
  std::vector<std::u32string> rows;
  for (const auto& line : TextDump(name)) rows.push_back(FromUtf8(line));
  return rows;
}

std::u32string FromUtf8(const std::string& text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = text[i];
    int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char32_t code = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= extra && i + k < text.size(); ++k) code = (code << 6) | (text[i + k] & 0x3F);
    out.push_back(code);
    i += extra + 1;
  }
  return out;
}

std::string ToUtf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::string ScreenText(const std::vector<std::u32string>& screen, int row, int from, int to) {
  if (row < 1 || row > static_cast<int>(screen.size())) return {};
  const auto& line = screen[row - 1];
  if (from < 1) from = 1;
  if (to > static_cast<int>(line.size())) to = static_cast<int>(line.size());
  if (to < from) return {};
  return ToUtf8(line.substr(from - 1, to - from + 1));
}

std::string Cells(const std::vector<std::u32string>& screen, int row, int from, int to) {
  std::string text = ScreenText(screen, row, from, to);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int AttributeAt(const std::vector<std::string>& attrs, int column, int row) {
  return std::stoi(attrs.at(row - 1).substr(2 * (column - 1), 2), nullptr, 16);
}

std::string SourceFile(const std::string& relativePath) { return Slurp(fs::path(KD_SOURCE_DIR) / relativePath); }

}  // namespace e2e
