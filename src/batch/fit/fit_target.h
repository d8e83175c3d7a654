// The picture that fit matches: a PNG (grey or colour) or a JPEG of any
// size, its light as luminance, the two nuclei marked in its pixels, and an
// optional mask of pixels to ignore (stars, other galaxies).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/picture_files.h"
#include "engine/sky_view.h"

namespace kd::batch {

constexpr int LargestTargetSide = 8192;
// Nuclei closer than this in the picture leave no scale to fit.
constexpr double NearestCentres_px = 4;

struct FitTarget {
  RgbImage Picture;
  std::vector<float> Light;      // luminance 0..1 per pixel
  std::vector<uint8_t> Ignored;  // 1 per masked pixel; empty without a mask
  Pixel Centre1{}, Centre2{};
};

// PNG or JPEG bytes (told apart by their signature) as RGB, each side at
// most `largestSide`; none, with a reason, for anything else.
std::optional<RgbImage> DecodeTargetPicture(std::span<const uint8_t> bytes, std::string& error,
                                            int largestSide = LargestTargetSide);
// "X,Y" in pixels (fractions allowed); a usage Failure otherwise.
Pixel ParseCentre(std::string_view text, std::string_view option);
// The mask's ignored pixels: any pixel that is not black. A reason, and
// none, when its size differs from the target's or it ignores nothing or
// everything.
std::optional<std::vector<uint8_t>> MaskPixels(const RgbImage& mask, int width_px, int height_px, std::string& error);
// The checks that need the picture: each centre inside it, the centres at
// least NearestCentres_px apart; a usage Failure otherwise.
void CheckCentres(const FitTarget& target);

// Reads and checks everything; throws a Failure with one line.
FitTarget LoadFitTarget(const std::string& path, Pixel centre1, Pixel centre2, const std::string& maskPath);

}  // namespace kd::batch
