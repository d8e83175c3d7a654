#include "app/work_memory.h"

#include <string>

#include "app/pictures/pcx.h"
#include "platform/system.h"
#include "app/startup.h"

namespace kd {

const WorkBlock WorkBlocks[WorkBlockCount] = {
    {65520, 296295},  // positions of Galaxy 2's particles
    {65520, 230757},  // velocities of Galaxy 2's particles
    {65520, 165255},  // positions of Galaxy 1's particles
    {65520, 99735},   // velocities of Galaxy 1's particles
    {19250, 80485},   // the help text
    {19250, 61235},   // the introduction text
    {11521, 49714},   // the picture writer's output buffer
    {10920, 38794},   // last plotted columns of Galaxy 2
    {10920, 27874},   // last plotted rows of Galaxy 2
    {10920, 16954},   // last plotted columns of Galaxy 1
    {10920, 6034},    // last plotted rows of Galaxy 1
    {5124, 910},      // the picture writer's encoding buffer
    {845, 0},         // the list of parameter files
};

int32_t MissingKilobytes(int32_t missing) { return missing / 1024 + 1; }

void ReportMissingMemory(int32_t missing) {
  RestoreHooks();
  ReleaseWorkMemory();
  StartupMessage("Not enough memory!");
  StartupMessage("Kosmodyn requires about 490 kB free memory.");
  StartupMessage("About " + std::to_string(MissingKilobytes(missing)) + " kB are missing");
  EndFailedStart(FailedStartStatus);
}

void ReserveWorkMemory() {
  void* block[WorkBlockCount] = {};
  for (int i = 0; i < WorkBlockCount; ++i) {
    const int32_t bytes = WorkBlocks[i].Bytes;
    if (i == WorkBlockCount - 1 && LargestFreeBlock() < 6910) ReportMissingMemory(7500);
    const int32_t largest = LargestFreeBlock();
    if (largest >= bytes) block[i] = ReserveBlock(bytes);
    if (block[i] == nullptr) ReportMissingMemory(bytes - largest + WorkBlocks[i].Later + 6000);
  }
  // The simulation, the texts and the file list keep their data in their own
  // containers, sized once before the steps; the picture writer uses its blocks.
  AttachPcxBuffers(block[6], block[11]);
}

void ReleaseWorkMemory() {
  AttachPcxBuffers(nullptr, nullptr);
  ReleaseAllBlocks();
}

}  // namespace kd
