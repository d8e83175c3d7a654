// PNG pictures for the WebAssembly builds, which have no libpng: 8-bit RGB
// or 4-bit palette rows without filtering in stored (uncompressed) deflate
// blocks. Any viewer reads them; they are larger than the desktop's but hold
// the same pixels.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/png_writer.h"

namespace kd {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

uint32_t Crc32(const uint8_t* bytes, size_t count, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < count; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBigEndian(out, Crc32(out.data() + typeAt, data.size() + 4));
}

// A PNG of the given rows (each a filter byte 0 and its packed pixels) in
// stored deflate blocks, with a palette chunk when one is given.
std::vector<uint8_t> EncodeStoredPng(const std::vector<uint8_t>& raw, int width, int height, uint8_t bitDepth,
                                     uint8_t colorType, const std::vector<uint8_t>& palette) {
  // zlib stream: header, stored blocks of at most 65535 bytes, Adler-32.
  std::vector<uint8_t> zlib = {0x78, 0x01};
  constexpr size_t BlockBytes = 65535;
  for (size_t at = 0; at < raw.size() || at == 0; at += BlockBytes) {
    const size_t length = std::min(BlockBytes, raw.size() - at);
    const bool last = at + length >= raw.size();
    zlib.push_back(last ? 1 : 0);
    zlib.push_back(static_cast<uint8_t>(length));
    zlib.push_back(static_cast<uint8_t>(length >> 8));
    zlib.push_back(static_cast<uint8_t>(~length));
    zlib.push_back(static_cast<uint8_t>(~length >> 8));
    zlib.insert(zlib.end(), raw.begin() + at, raw.begin() + at + length);
    if (last) break;
  }
  uint32_t a = 1, b = 0;
  for (const uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBigEndian(zlib, (b << 16) | a);

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBigEndian(header, static_cast<uint32_t>(width));
  PutBigEndian(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {bitDepth, colorType, 0, 0, 0});  // deflate, no filter choice, no interlace
  PutChunk(png, "IHDR", header);
  if (!palette.empty()) PutChunk(png, "PLTE", palette);
  PutChunk(png, "IDAT", zlib);
  PutChunk(png, "IEND", {});
  return png;
}

void PutRgb(uint8_t* to, uint32_t pixel) {
  to[0] = static_cast<uint8_t>(pixel >> 16);
  to[1] = static_cast<uint8_t>(pixel >> 8);
  to[2] = static_cast<uint8_t>(pixel);
}

std::vector<uint8_t> RgbRows(const uint32_t* pixels, int width, int height) {
  const size_t rowBytes = static_cast<size_t>(width) * 3 + 1;
  std::vector<uint8_t> raw(rowBytes * height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = raw.data() + rowBytes * y;
    const uint32_t* source = pixels + static_cast<size_t>(y) * width;
    row[0] = 0;
    for (int x = 0; x < width; ++x) PutRgb(row + 1 + x * 3, source[x]);
  }
  return raw;
}

}  // namespace

// Stored blocks have no levels: both compressions write the same bytes.
bool EncodeRgbPng(const uint32_t* pixels, int width, int height, PngCompression, const PngSink& sink) {
  if (width <= 0 || height <= 0) return false;
  return sink(EncodeStoredPng(RgbRows(pixels, width, height), width, height, 8, 2, {}));
}

bool EncodeIndexedPng(const PngIndexedRow& rows, int width, int height, const uint32_t palette[16], PngCompression,
                      const PngSink& sink) {
  if (width <= 0 || height <= 0) return false;
  // Two colour numbers a byte, the left one in the high half.
  const size_t rowBytes = (static_cast<size_t>(width) + 1) / 2 + 1;
  std::vector<uint8_t> raw(rowBytes * height, 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* source = rows(y);
    if (!source) return false;
    uint8_t* row = raw.data() + rowBytes * y + 1;
    for (int x = 0; x < width; ++x) row[x / 2] |= static_cast<uint8_t>((source[x] & 15) << (x % 2 ? 0 : 4));
  }
  std::vector<uint8_t> colours(16 * 3);
  for (int i = 0; i < 16; ++i) PutRgb(colours.data() + i * 3, palette[i]);
  return sink(EncodeStoredPng(raw, width, height, 4, 3, colours));
}

bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height, PngCompression compression) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  const bool written = EncodeRgbPng(pixels, width, height, compression, [&](std::span<const uint8_t> bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  });
  // A full disk shows only when the buffered rest is written out.
  return std::fclose(file.release()) == 0 && written;
}

}  // namespace kd
