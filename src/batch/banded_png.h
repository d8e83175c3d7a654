// A large RGB picture as PNG, compressed on several threads. The rows are cut
// into bands and each band is deflated by its own compressor, which never
// looks back into the band before; every band but the last ends on a byte
// boundary (a sync flush) without the final-block mark, so the bands joined
// are one deflate stream and the file one ordinary PNG (as parallel gzip
// tools join theirs). The pixels read back exactly; only the bytes differ
// from a one-thread encoder's.
#pragma once

#include <cstdint>
#include <vector>

namespace kd::batch {

// 0x00RRGGBB pixels, row after row; `threads` 1 or more.
std::vector<uint8_t> EncodeRgbPngInBands(const uint32_t* pixels, int width, int height, int threads);

}  // namespace kd::batch
