// The command line as start-up received it.
#pragma once

namespace kd {

void KeepProgramArguments(int argc, char** argv);

}  // namespace kd
