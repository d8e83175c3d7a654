// PNG pictures for the WebAssembly builds, which have no libpng: 8-bit RGB
// rows without filtering in stored (uncompressed) deflate blocks. Any viewer
// reads them; they are larger than the desktop's but hold the same pixels.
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

std::vector<uint8_t> EncodeStoredPng(const uint32_t* pixels, int width, int height) {
  // The raw image: each row a filter byte 0 and its RGB bytes.
  const size_t rowBytes = static_cast<size_t>(width) * 3 + 1;
  std::vector<uint8_t> raw(rowBytes * height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = raw.data() + rowBytes * y;
    const uint32_t* source = pixels + static_cast<size_t>(y) * width;
    row[0] = 0;
    for (int x = 0; x < width; ++x) {
      row[1 + x * 3] = static_cast<uint8_t>(source[x] >> 16);
      row[2 + x * 3] = static_cast<uint8_t>(source[x] >> 8);
      row[3 + x * 3] = static_cast<uint8_t>(source[x]);
    }
  }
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
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter choice, no interlace
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", zlib);
  PutChunk(png, "IEND", {});
  return png;
}

}  // namespace

bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  const std::vector<uint8_t> png = EncodeStoredPng(pixels, width, height);
  const bool written = std::fwrite(png.data(), 1, png.size(), file.get()) == png.size();
  // A full disk shows only when the buffered rest is written out.
  return std::fclose(file.release()) == 0 && written;
}

}  // namespace kd
