// Kosmodyn: registers the window backend and hands the command line to the
// program shell.
#include "platform/backend.h"
#include "app/startup.h"

namespace kd {
Backend* MakeSdlBackend();
}

int main(int argc, char** argv) {
  kd::RegisterWindowBackend(&kd::MakeSdlBackend);
  return kd::ProgramMain(argc, argv);
}
