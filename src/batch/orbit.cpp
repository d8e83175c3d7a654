#include "batch/orbit.h"

#include <CLI/CLI.hpp>

#include "batch/failure.h"

namespace kd::batch {

void AddOrbitOptions(CLI::App& command, OrbitRequest& request) {
  command.add_option("-o,--output", request.OutPath, "the parameter file to write")->required()->type_name("FILE.SIM");
}

void WriteOrbitFile(const OrbitRequest&) { UsageFail("orbit is not available yet"); }

}  // namespace kd::batch
