// Runs kosmodyn-batch as a user would (a separate process, its own working
// folder) and reads back what it left; a temporary folder for each test.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace batch_test {

struct ProgramResult {
  int Status = -1;  // the exit code, 128 + signal when killed
  std::string Out, Err;
};

class Folder {
 public:
  Folder();
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const std::filesystem::path& Dir() const { return dir_; }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // The example parameter file NAME (from the program's folder) copied here.
  std::string Example(const std::string& name) const;
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // The names of the files in a folder below this one ("" for itself), sorted.
  std::vector<std::string> Files(const std::string& sub = "") const;

 private:
  std::filesystem::path dir_;
};

// kosmodyn-batch with these arguments, started in `workDir`.
ProgramResult RunBatch(const std::vector<std::string>& args, const std::filesystem::path& workDir);
// A shell command line (sh -c) started in `workDir`; its standard output.
ProgramResult RunShell(const std::string& command, const std::filesystem::path& workDir);

std::string ProgramPath();  // the executable under test
std::string ReadWholeFile(const std::string& path);
bool IsOneLine(const std::string& text);  // exactly one line, ended by a newline

}  // namespace batch_test
