/*
 * Programs are run here in a temporary folder: the constructor fills it, Run writes the script
 * there, starts the program in a child process and hands back exit status and output, and the
 * readers pick up the files it left. When KD_E2E_MIRROR is set, Run also copies the folder before
 * the start, repeats the run with the Node.js build in the copy and reports differences as test
 * failures. The text helpers at the end turn UTF-8 dumps into code points, so that screen columns
 * can be indexed.
 */
#include "harness.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "../png_pixels.h"

namespace fs = std::filesystem;

namespace e2e {

namespace {

// Binary mode keeps CR LF and every other byte as written. A file that cannot be opened gives an
// empty string, not an error, so a missing dump shows up as empty text.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Starts argv with the environment of a run, waits at most timeoutSeconds.
RunResult RunProgram(const std::vector<std::string>& argvStrings, const fs::path& folder, const fs::path& startDir,
                     const std::map<std::string, std::string>& env, int timeoutSeconds) {
  const fs::path out = folder / "stdout.txt", err = folder / "stderr.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("KOSMODYN_PLATFORM", "headless", 1);
    setenv("KOSMODYN_SCRIPT", (folder / "script.txt").c_str(), 1);
    // Settings from the shell that started the tests must not reach the program; env is applied
    // afterwards, so a test can still set these itself.
    unsetenv("KOSMODYN_PRINTER");
    unsetenv("KOSMODYN_FREE_BYTES");
    unsetenv("KOSMODYN_FREE_MEMORY");
    unsetenv("KOSMODYN_CLOCK");
    for (const auto& [key, value] : env) setenv(key.c_str(), value.c_str(), 1);
    // _exit, not exit, ends the forked copy of the test program without flushing its buffers or
    // running its destructors. 126 stands for a failed set-up here, 127 below for a program that
    // could not be started.
    if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(126);
    if (!freopen("/dev/null", "r", stdin)) _exit(126);
    std::vector<std::string> strings = argvStrings;
    std::vector<char*> argv;
    // The pointers lead into strings, which lives until execvp replaces the process; the null
    // pointer ends the list as execvp requires.
    for (auto& a : strings) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (chdir(startDir.c_str()) != 0) _exit(126);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  RunResult result;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (true) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      // The waitpid after it blocks until the killed child is gone, so no zombie stays and status
      // is filled in: SIGKILL is 9, which gives an ExitCode of 128 + 9 = 137.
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

// --- the Node.js twin -----------------------------------------------------------------
// KD_E2E_MIRROR names the Node.js build of the program (kosmodyn.js): every
// run is repeated by it in a copy of the folder as it was before the run, and
// both must leave the same exit status, output and files (PNG pictures by
// their pixels: that build stores them without compression).

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text. This matters as the twin's path is the folder's
  // path plus -node: searching from the same position again would find the same place over and
  // over.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The files that a run leaves, by their path inside the folder (the run's own
// script, output and the program's link are not the program's files).
std::map<std::string, fs::path> FilesOf(const fs::path& folder) {
  static const std::set<std::string> harnessFiles = {"script.txt", "stdout.txt", "stderr.txt", "kosmodyn"};
  std::map<std::string, fs::path> files;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().lexically_relative(folder).string();
    if (harnessFiles.count(name) != 0) continue;
    files[name] = it->path();
  }
  return files;
}

// An 8-bit RGB picture of a PNG file; empty when it is none.
// The size is part of what must be equal.
std::vector<uint32_t> PngPixels(const std::string& bytes) {
  kd::test::PngPicture png = kd::test::DecodePng(bytes.data(), bytes.size());
  if (png.Pixels.empty()) return {};
  // Without the size, a 2 x 3 and a 3 x 2 picture with the same six values in a row would pass as
  // equal.
  png.Pixels.push_back(static_cast<uint32_t>(png.Width));
  png.Pixels.push_back(static_cast<uint32_t>(png.Height));
  return std::move(png.Pixels);
}

// A copy of the folder without the program's link; FIFOs are made anew.
void CopyFolder(const fs::path& from, const fs::path& to) {
  // A twin is still there from an earlier Run in this folder when KD_KEEP_E2E is set.
  fs::remove_all(to);
  fs::create_directory(to);
  for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path target = to / it->path().lexically_relative(from);
    if (it->path() == from / "kosmodyn") continue;
    // Links are tested first because the other questions follow a link to its target. Folders come
    // before their contents in the walk, so the parent of each target exists already.
    if (it->is_symlink()) fs::copy_symlink(it->path(), target);
    else if (it->is_fifo()) mkfifo(target.c_str(), 0600);
    else if (it->is_directory()) fs::create_directory(target);
    else fs::copy_file(it->path(), target);
  }
}

void ExpectSameFiles(const fs::path& desktop, const fs::path& twin) {
  const auto want = FilesOf(desktop), got = FilesOf(twin);
  for (const auto& [name, path] : want) {
    if (got.count(name) == 0) {
      ADD_FAILURE() << "the Node.js program left no " << name;
      continue;
    }
    const fs::path& other = got.at(name);
    if (fs::is_symlink(path) || fs::is_symlink(other)) {
      EXPECT_EQ(fs::read_symlink(other), fs::read_symlink(path)) << name;
      continue;
    }
    // A FIFO or folder is compared by its kind alone; opening a FIFO to read would block until
    // someone opens it for writing.
    if (!fs::is_regular_file(path)) {
      EXPECT_EQ(fs::status(other).type(), fs::status(path).type()) << name;
      continue;
    }
    const std::string a = Slurp(path), b = Slurp(other);
    // Pictures are compared by their pixels: the browser's builds store PNGs
    // without compression.
    if (a.rfind("\x89PNG", 0) == 0 && b.rfind("\x89PNG", 0) == 0) {
      // PngPixels gives an empty result for a picture it cannot decode, and two of those would
      // count as equal without the first test.
      EXPECT_TRUE(!PngPixels(a).empty() && PngPixels(a) == PngPixels(b)) << name << ": the pictures differ";
    } else {
      EXPECT_TRUE(a == b) << name << ": the Node.js program's file differs";
    }
  }
  for (const auto& [name, path] : got)
    if (want.count(name) == 0) ADD_FAILURE() << "the Node.js program left " << name << " besides";
}

}  // namespace

RunFolder::RunFolder() {
  // mkdtemp writes the real name over the six X in place, so pattern holds the folder's path
  // afterwards.
  std::string pattern = (fs::temp_directory_path() / "kosmodyn-e2e-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  const fs::path run = KD_RUN_DIR;
  fs::create_symlink(run / "kosmodyn", dir_ / "kosmodyn");
  for (const auto& entry : fs::directory_iterator(run)) {
    if (entry.path().filename() == "kosmodyn" || !entry.is_regular_file()) continue;
    const auto ext = entry.path().extension().string();
    // Copies, not links, so that whatever a run does to its texts stays in its own folder.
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
  // The Node.js program runs in its folder; names on the command line are
  // looked for there, so it repeats runs started there or given paths only.
  const char* nodeProgram = std::getenv("KD_E2E_MIRROR");
  bool mirrored = nodeProgram != nullptr && *nodeProgram != '\0' && !noMirror_;
  // With the default start folder / and the argument TEST there is no twin run; without arguments
  // the loop changes nothing, whatever the start folder.
  for (const auto& arg : args)
    if (startDir_ != dir_ && !fs::path(arg).is_absolute()) mirrored = false;
  fs::path twin;
  if (mirrored) {
    twin = dir_.string() + "-node";
    // The copy has to be taken before the program runs, or the twin would start from files already
    // changed.
    CopyFolder(dir_, twin);
    // Paths in the script (dumps by their full names) point into the twin.
    std::ofstream(twin / "script.txt", std::ios::binary | std::ios::trunc)
        << Replaced(script, dir_.string(), twin.string());
  }
  std::vector<std::string> argv{(dir_ / "kosmodyn").string()};
  argv.insert(argv.end(), args.begin(), args.end());
  const RunResult result = RunProgram(argv, dir_, startDir_, env, timeoutSeconds);
  if (mirrored) {
    const std::string here = dir_.string(), there = twin.string();
    std::vector<std::string> twinArgv{"node", "--no-experimental-fetch", nodeProgram};
    // Full paths in arguments and env values, such as the one for KOSMODYN_PRINTER, are led into
    // the twin, so the second run does not write over the first one's files.
    for (const auto& arg : args) twinArgv.push_back(Replaced(arg, here, there));
    std::map<std::string, std::string> twinEnv;
    for (const auto& [key, value] : env) twinEnv[key] = Replaced(value, here, there);
    RunResult other = RunProgram(twinArgv, twin, twin, twinEnv, timeoutSeconds * 4);
    EXPECT_EQ(other.ExitCode, result.ExitCode) << "the Node.js program's exit status; its errors: " << other.Stderr;
    // Output that names the twin's folder is mapped back first, so the differing paths do not
    // count.
    EXPECT_EQ(Replaced(other.Stdout, there, here), result.Stdout) << "the Node.js program's standard output";
    EXPECT_EQ(Replaced(other.Stderr, there, here), result.Stderr) << "the Node.js program's standard error";
    ExpectSameFiles(dir_, twin);
    if (!std::getenv("KD_KEEP_E2E")) fs::remove_all(twin);
  }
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
    // U+2500 comes as E2 94 80: extra is 2, the lead byte gives 2, then (2 << 6) | 0x14 = 0x94 and
    // (0x94 << 6) | 0 = 0x2500. The check against size keeps a sequence cut off at the end from
    // being read past it.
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
  // Columns past the end of a short line are cut off, not padded, and a start beyond it gives an
  // empty string. Columns 4..15 become substr(3, 12).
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
  // Each cell takes two hex digits: column 18 reads the two at offset 34, and 30 there gives 0x30.
  // A missing row makes at throw instead of giving a value.
  return std::stoi(attrs.at(row - 1).substr(2 * (column - 1), 2), nullptr, 16);
}

std::string SourceFile(const std::string& relativePath) { return Slurp(fs::path(KD_SOURCE_DIR) / relativePath); }

}  // namespace e2e
