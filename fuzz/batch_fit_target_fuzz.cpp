// The readers of fit's pictures on arbitrary input: the target (PNG or
// JPEG) and the same picture taken as a mask. A picture of the size its
// header names, or a reason; never a crash. (Sides up to 1024 here: larger
// ones only cost the fuzzer time.)
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "batch/fit/fit_target.h"
#include "decoded_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto picture = kd::batch::DecodeTargetPicture(std::span<const uint8_t>(data, size), error, 1024);
  if (!DecodedOrReasoned(picture, error, 1024)) return 0;
  std::string maskError;
  const auto mask = kd::batch::MaskPixels(*picture, picture->Width_px, picture->Height_px, maskError);
  if (!mask && maskError.empty()) std::abort();
  if (mask && mask->size() != picture->Pixels.size()) std::abort();
  return 0;
}
