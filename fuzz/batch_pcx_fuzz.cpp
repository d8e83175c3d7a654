// The PCX reader of `convert` on arbitrary input: a picture of the size its
// header names, or a reason.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "batch/convert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto picture = kd::batch::DecodePcx(std::span<const uint8_t>(data, size), error);
  if (!picture) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (picture->Colours.size() != static_cast<size_t>(picture->Width) * picture->Height) std::abort();
  for (uint8_t c : picture->Colours)
    if (c > 15) std::abort();
  return 0;
}
