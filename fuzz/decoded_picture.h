// What a picture reader must give for any input: a picture of the size its
// header names within the side asked for, or a reason. Aborts otherwise.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/density_picture.h"

inline bool DecodedOrReasoned(const std::optional<kd::RgbImage>& picture, const std::string& error, int largestSide) {
  if (!picture) {
    if (error.empty()) std::abort();
    return false;
  }
  if (picture->Width_px < 1 || picture->Height_px < 1 || picture->Width_px > largestSide ||
      picture->Height_px > largestSide ||
      picture->Pixels.size() != static_cast<size_t>(picture->Width_px) * picture->Height_px)
    std::abort();
  return true;
}
