// Runs the real executable headless in a fresh run folder with a script of
// keys and clicks, and reads back what it left: exit code, output, dumps, files.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace e2e {

struct RunResult {
  int ExitCode = -1;
  std::string Stdout;
  std::string Stderr;
};

class RunFolder {
 public:
  // A new folder holding a link to the program and copies of its data files.
  RunFolder();
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }
  std::filesystem::path Path(const std::string& name) const { return dir_ / name; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  void Remove(const std::string& name) const;

  // The folder the program is started from: "/" unless set, so that the
  // program must find its own folder itself.
  void StartIn(const std::filesystem::path& folder) { startDir_ = folder; }
  // Runs that the Node.js build cannot repeat alike (see harness.cpp).
  void NoMirror() { noMirror_ = true; }

  // Runs the program with the script; KOSMODYN_PLATFORM=headless is set, the
  // other variables come from env. Kills it after timeoutSeconds.
  RunResult Run(const std::string& script, const std::vector<std::string>& args = {},
                const std::map<std::string, std::string>& env = {}, int timeoutSeconds = 120) const;

  // A text dump as 25 lines (UTF-8).
  std::vector<std::string> TextDump(const std::string& name) const;
  // The same as code points, so that columns can be indexed (row 0 = screen row 1).
  std::vector<std::u32string> TextDump32(const std::string& name) const;

 private:
  std::filesystem::path dir_;
  std::filesystem::path startDir_ = "/";
  bool noMirror_ = false;
};

// The files of a folder of expected screens in the source tree.
std::string SourceFile(const std::string& relativePath);

std::u32string FromUtf8(const std::string& text);
std::string ToUtf8(const std::u32string& text);
// The text of a screen row (1-based) between columns from..to (1-based, inclusive).
std::string ScreenText(const std::vector<std::u32string>& screen, int row, int from, int to);
// The same without trailing blanks.
std::string Cells(const std::vector<std::u32string>& screen, int row, int from, int to);
// The attribute of a cell (1-based column and row) of a dump-attrs file.
int AttributeAt(const std::vector<std::string>& attrs, int column, int row);

}  // namespace e2e
