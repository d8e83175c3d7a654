// The parameter file on arbitrary input, both as a 150-byte record and as a
// file of any length through the reading path: no crash, nothing beyond the
// particle store reaching a run, no step or zoom that is not a number.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/files/parameter_file.h"
#include "app/run/run_control.h"
#include "app/session.h"
#include "engine/parameters.h"
#include "engine/view.h"

namespace {

// A private folder, so that resolving the file's name reads a tiny
// directory; removed again when the fuzzer ends.
std::string Folder;
std::string File;

void RemoveFolder() {
  std::remove(File.c_str());
  rmdir(Folder.c_str());
}

const std::string& FuzzFile() {
  if (File.empty()) {
    char pattern[] = "/tmp/kd-parameter-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    Folder = pattern;
    File = Folder + "/FUZZ.SIM";
    std::atexit(RemoveFolder);
  }
  return File;
}

void CheckWhatARunGets() {
  if (!std::isfinite(kd::session.Parameters.Step) || !std::isfinite(kd::session.Sim.View.Zoom)) std::abort();
  if (!(kd::session.Sim.View.Zoom >= 0.002f && kd::session.Sim.View.Zoom <= 100.0f)) std::abort();
  kd::PrepareRun();
  for (int g = 1; g <= 2; ++g) {
    const kd::GalaxyState& galaxy = kd::session.Sim.Run.Galaxy[g];
    if (galaxy.ParticleCount < 0 || galaxy.ParticleCount > kd::MaxParticles) std::abort();
    if (galaxy.Color > 15) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kd::session.Parameters = kd::DefaultParameters();
  kd::session.Sim.View.Zoom = 1.0f;
  if (size == kd::ParameterFileSize) {
    kd::ParameterFileRecord record;
    std::memcpy(record.data(), data, size);
    float zoom = kd::session.Sim.View.Zoom;
    if (kd::DecodeParameterFile(record, kd::session.Parameters, zoom)) kd::session.Sim.View.Zoom = zoom;
    CheckWhatARunGets();
  }

  kd::session.Parameters = kd::DefaultParameters();
  kd::session.Sim.View.Zoom = 1.0f;
  std::FILE* file = std::fopen(FuzzFile().c_str(), "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  const bool read = kd::ReadParameterFile(FuzzFile());
  if (read && size != kd::ParameterFileSize) std::abort();
  CheckWhatARunGets();
  return 0;
}
