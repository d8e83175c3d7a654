// The PNG reader that `survey --collect` uses for the frames of other
// machines, on arbitrary input: a picture of the size its header names, or
// a reason. (Sides up to 1024 here: larger ones only cost the fuzzer time.)
#include <cstdint>
#include <span>
#include <string>

#include "batch/picture_files.h"
#include "decoded_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto picture = kd::batch::DecodePng(std::span<const uint8_t>(data, size), error, 1024);
  DecodedOrReasoned(picture, error, 1024);
  return 0;
}
