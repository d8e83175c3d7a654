// Pictures as PNG files: screen dumps (32-bit pixels, written fast) and
// saved pictures (16 colour numbers with their palette).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace kd {

enum class PngCompression : uint8_t {
  // zlib level 1 without row filters: a dump costs about a fifth of the
  // default, for files about twice as large.
  Fast,
  // zlib's default level with libpng's adaptive filters: the smallest files.
  Small,
};

// Where the encoded bytes go, in order; false stops the encoding.
using PngSink = std::function<bool(std::span<const uint8_t> bytes)>;

// Encodes width x height pixels (0x00RRGGBB, row 0 first) as an 8-bit RGB PNG.
// False when the sink refused bytes or libpng failed.
bool EncodeRgbPng(const uint32_t* pixels, int width, int height, PngCompression compression, const PngSink& sink);

// Row y of an indexed picture: `width` colour numbers 0..15.
using PngIndexedRow = std::function<const uint8_t*(int y)>;

// Encodes an indexed picture as a 4-bit palette PNG: each colour number
// shown as palette[number] (0x00RRGGBB).
bool EncodeIndexedPng(const PngIndexedRow& rows, int width, int height, const uint32_t palette[16],
                      PngCompression compression, const PngSink& sink);

// Writes an RGB PNG straight to `path` (dumps). False when the file cannot
// be created or written.
bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height,
              PngCompression compression = PngCompression::Fast);

}  // namespace kd
