// The readers of fit's pictures on arbitrary input: the target (PNG or
// JPEG) and the same picture taken as a mask. A picture of the size its
// header names, or a reason; never a crash. (Sides up to 1024 here: larger
// ones only cost the fuzzer time.)
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "batch/fit/fit_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto picture = kd::batch::DecodeTargetPicture(std::span<const uint8_t>(data, size), error, 1024);
  if (!picture) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (picture->Width_px < 1 || picture->Height_px < 1 || picture->Width_px > 1024 || picture->Height_px > 1024 ||
      picture->Pixels.size() != static_cast<size_t>(picture->Width_px) * picture->Height_px)
    std::abort();
  std::string maskError;
  const auto mask = kd::batch::MaskPixels(*picture, picture->Width_px, picture->Height_px, maskError);
  if (!mask && maskError.empty()) std::abort();
  if (mask && mask->size() != picture->Pixels.size()) std::abort();
  return 0;
}
