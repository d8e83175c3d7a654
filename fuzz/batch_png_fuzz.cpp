// The PNG reader that `survey --collect` uses for the frames of other
// machines, on arbitrary input: a picture of the size its header names, or
// a reason. (Sides up to 1024 here: larger ones only cost the fuzzer time.)
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "batch/picture_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto picture = kd::batch::DecodePng(std::span<const uint8_t>(data, size), error, 1024);
  if (!picture) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (picture->Width_px < 1 || picture->Height_px < 1 || picture->Width_px > 1024 || picture->Height_px > 1024 ||
      picture->Pixels.size() != static_cast<size_t>(picture->Width_px) * picture->Height_px)
    std::abort();
  return 0;
}
