// The parameter file named on the command line.
#pragma once

#include <string>

namespace kd {

std::string CommandLineFileName(const std::string& parameter);  // TEST -> TEST.SIM
void LoadCommandLineParameters();

}  // namespace kd
