#include "platform/loadable_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace kd {

namespace {

// The folder of the running executable, not of the current directory: a
// module is part of the program that was started.
std::string ExecutableFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  const std::string self(path, static_cast<size_t>(length));
  const size_t slash = self.rfind('/');
  return slash == std::string::npos ? "." : self.substr(0, slash);
}

}  // namespace

void* ModuleEntry(const std::string& file, const char* entry, std::string& reason) {
  if (void* linked = dlsym(RTLD_DEFAULT, entry)) return linked;
  const std::string path = ExecutableFolder() + "/" + file;
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* error = dlerror();
    reason = error ? error : "cannot load " + path;  // dlerror's text names the file
    return nullptr;
  }
  void* address = dlsym(module, entry);
  if (address == nullptr) reason = path + " has no " + entry;
  return address;
}

}  // namespace kd
