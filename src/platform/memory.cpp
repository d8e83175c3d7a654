// Memory blocks reserved once at start-up and released at the end. The
// largest free block is what the machine can spare (or what the environment
// says, so that tests can make memory short).
#include <sys/sysinfo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/platform_state.h"
#include "platform/system.h"

namespace kd {

namespace {

constexpr size_t BlockAlignment = 64;
MemoryState& memory = Platform.Memory;

int32_t Clamped(long long bytes) { return static_cast<int32_t>(std::clamp<long long>(bytes, 0, INT32_MAX)); }

// The override of the environment; false when it is not set.
bool OverriddenFree(long long& bytes) {
  const char* figure = std::getenv("KOSMODYN_FREE_MEMORY");
  if (figure == nullptr) return false;
  bytes = std::strtoll(figure, nullptr, 10) - memory.ReservedBytes;
  return true;
}

long long MachineAvailable() {
  if (FILE* meminfo = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    long long kilobytes = -1;
    while (std::fgets(line, sizeof line, meminfo))
      if (std::sscanf(line, "MemAvailable: %lld kB", &kilobytes) == 1) break;
    std::fclose(meminfo);
    if (kilobytes >= 0) return kilobytes * 1024;
  }
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  return static_cast<long long>(info.freeram) * info.mem_unit;
}

}  // namespace

int32_t LargestFreeBlock() {
  long long bytes = 0;
  if (!OverriddenFree(bytes)) bytes = MachineAvailable();
  return Clamped(bytes);
}

void* ReserveBlock(int32_t bytes) {
  if (bytes < 0) return nullptr;
  long long available = 0;
  if (OverriddenFree(available) && bytes > available) return nullptr;
  const size_t rounded = (static_cast<size_t>(bytes) + BlockAlignment - 1) / BlockAlignment * BlockAlignment;
  void* block = std::aligned_alloc(BlockAlignment, std::max(rounded, BlockAlignment));
  if (block == nullptr) return nullptr;
  std::memset(block, 0, std::max(rounded, BlockAlignment));
  memory.Reserved.push_back(block);
  memory.ReservedBytes += bytes;
  return block;
}

void ReleaseAllBlocks() {
  for (void* block : memory.Reserved) std::free(block);
  memory.Reserved.clear();
  memory.ReservedBytes = 0;
}

}  // namespace kd
