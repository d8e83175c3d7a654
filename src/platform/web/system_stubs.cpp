// Two calls of the C library that WebAssembly has no system for. The
// platform asks them as on Linux and copes with their answers.
#include <spawn.h>
#include <sys/sysinfo.h>

#include <cerrno>
#include <cstring>

// The memory a program may use: what the heap may still grow into (the
// browser has no /proc/meminfo; under Node.js the machine's is read first).
extern "C" int sysinfo(struct sysinfo* info) {
  std::memset(info, 0, sizeof *info);
  info->freeram = 512ul << 20;
  info->mem_unit = 1;
  return 0;
}

// No programs to start: print-outs go to the page's print dialog instead.
extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
  return ENOSYS;
}
