// convert: a PCX picture of the program (four colour planes, or one plane
// of black and white) to PNG.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kd::batch {

struct PcxPicture {
  int Width = 0, Height = 0;
  int Planes = 0;                // 1 or 4, one bit a plane
  std::vector<uint8_t> Colours;  // colour numbers, Width x Height
  uint32_t Palette[16] = {};     // the header's 16 colours, 0x00RRGGBB
};

// Decodes a PCX of one bit per pixel in 1..4 planes; none with `error` set
// (a one-line reason) for anything else or a damaged file.
std::optional<PcxPicture> DecodePcx(std::span<const uint8_t> bytes, std::string& error);

// screenColours: the colour numbers in the run screen's palette instead of
// the file's (colour pictures only).
void ConvertPcx(const std::string& pcxPath, const std::string& pngPath, bool screenColours);

}  // namespace kd::batch
