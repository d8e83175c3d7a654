// Kosmodyn: registers the window backend, loaded from its module when a
// window is to open, and hands the command line to the program shell.
#include <cstdio>
#include <string>

#include "app/startup.h"
#include "platform/backend.h"
#include "platform/loadable_module.h"

namespace {

kd::Backend* LoadWindowBackend() {
  std::string reason;
  void* entry = kd::ModuleEntry(kd::WindowModuleFile, kd::WindowModuleEntry, reason);
  if (entry == nullptr) {
    std::fprintf(stderr, "The window cannot be opened: %s\n", reason.c_str());
    return nullptr;
  }
  return reinterpret_cast<kd::BackendFactory>(entry)();
}

}  // namespace

int main(int argc, char** argv) {
  kd::RegisterWindowBackend(&LoadWindowBackend);
  return kd::ProgramMain(argc, argv);
}
