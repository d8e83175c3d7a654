// A large RGB picture as PNG, compressed on several threads. The rows are cut
// into bands of a fixed height and each band is deflated by its own
// compressor, which never looks back into the band before; every band but
// the last ends on a byte boundary (a sync flush) without the final-block
// mark, so the bands joined are one deflate stream and the file one ordinary
// PNG (as parallel gzip tools join theirs). The pixels read back exactly;
// the bytes depend on the picture alone (not on the threads), though they
// differ from a one-thread encoder's.
#pragma once

#include <cstdint>
#include <vector>

namespace kd::batch {

struct PngBand {
  int FirstRow = 0, EndRow = 0;
  std::vector<uint8_t> Deflated;  // empty until deflated
  unsigned long Adler = 1;        // of the band's raw bytes
  unsigned long RawBytes = 0;
};

// The bands of a picture `height` rows high, top first, none deflated.
std::vector<PngBand> PngBandsOf(int height);
// Deflates the band's rows of the 0x00RRGGBB pixels (the whole picture,
// row after row); the last band ends the stream. Throws std::bad_alloc or
// std::runtime_error.
void DeflatePngBand(const uint32_t* pixels, int width, PngBand& band, bool last);
// Deflates the bands not yet deflated, on up to `threads` threads.
void DeflatePngBands(const uint32_t* pixels, int width, std::vector<PngBand>& bands, int threads);
// The PNG file of a picture whose bands are all deflated.
std::vector<uint8_t> JoinPngBands(int width, int height, const std::vector<PngBand>& bands);

// All of it: 0x00RRGGBB pixels, row after row; `threads` 1 or more.
std::vector<uint8_t> EncodeRgbPngInBands(const uint32_t* pixels, int width, int height, int threads);

}  // namespace kd::batch
