// sim-record: writes a parameter file from the built-in set, or from a base
// file, and NAME=VALUE assignments applied in order. The examples of data/
// and the tests make their records with it, so that the layout lives in the
// engine's codec alone.
//
//   sim-record OUT.SIM [--from BASE.SIM] [NAME=VALUE ...]
//
// Exit status: 0 written, 1 a bad value or file, 2 a wrong command line.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/formats/parameter_record.h"
#include "engine/parameter_names.h"
#include "engine/parameters.h"

namespace {

constexpr int ExitBadInput = 1;
constexpr int ExitUsage = 2;

void PrintUsage(std::ostream& out) {
  out << "usage: sim-record OUT.SIM [--from BASE.SIM] [NAME=VALUE ...]\n"
         "names:";
  for (const std::string_view name : kd::ParameterNames()) out << ' ' << name;
  out << '\n';
}

int Fail(int status, const std::string& message) {
  std::cerr << "sim-record: " << message << '\n';
  return status;
}

// Reads a record of exactly 150 bytes.
bool ReadRecord(const std::string& path, kd::ParameterFileRecord& record) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.size() != record.size()) return false;
  for (size_t i = 0; i < bytes.size(); ++i) record[i] = static_cast<uint8_t>(bytes[i]);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    PrintUsage(std::cout);
    return 0;
  }
  if (args.empty() || args[0].empty() || args[0][0] == '-') {
    PrintUsage(std::cerr);
    return ExitUsage;
  }
  const std::string& out_path = args[0];
  size_t next = 1;

  kd::SimulationParameters set = kd::DefaultParameters();
  float zoom = 1.0f;
  if (next < args.size() && args[next] == "--from") {
    if (next + 1 >= args.size()) return Fail(ExitUsage, "--from needs a file");
    const std::string& base_path = args[next + 1];
    kd::ParameterFileRecord base{};
    if (!ReadRecord(base_path, base)) return Fail(ExitBadInput, base_path + ": not a readable 150-byte record");
    // The reader's own test: a base the program would refuse is refused here.
    if (!kd::DecodeParameterFile(base, set, zoom))
      return Fail(ExitBadInput, base_path + ": a record the program refuses (a value out of range)");
    next += 2;
  }

  for (; next < args.size(); ++next) {
    const std::string& assignment = args[next];
    const size_t equals = assignment.find('=');
    if (equals == std::string::npos || equals == 0)
      return Fail(ExitUsage, "expected NAME=VALUE, not \"" + assignment + "\"");
    std::string error;
    const std::string_view text(assignment);
    if (!kd::SetParameter(set, zoom, text.substr(0, equals), text.substr(equals + 1), error))
      return Fail(ExitBadInput, error);
  }

  const kd::ParameterFileRecord record = kd::EncodeParameterFile(set, zoom);
  // Written all the same: a test may want a record that the reader refuses.
  kd::SimulationParameters check = set;
  float check_zoom = zoom;
  if (!kd::DecodeParameterFile(record, check, check_zoom))
    std::cerr << "sim-record: warning: the program will refuse to read " << out_path
              << " (a value out of the range it reads)\n";

  std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
  out.close();
  if (!out) {
    std::remove(out_path.c_str());
    return Fail(ExitBadInput, out_path + ": cannot write");
  }
  return 0;
}
