/*
 * Compresses a picture as separate raw deflate pieces and joins them into one PNG. PngBandsOf cuts
 * the rows, DeflatePngBand fills a band's bytes, checksum and raw length, and JoinPngBands needs
 * all three from every band, in order from the top. DeflatePngBands shares the bands still empty
 * among threads, so a caller may deflate some of them earlier by itself. EncodeRgbPngInBands runs
 * the three stages in a row.
 */
#include "batch/banded_png.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <stdexcept>
#include <thread>

namespace kd::batch {

namespace {

// Every row unfiltered: on sparse dots and black the file is about the size
// of an adaptive-filter encoder's at level 6, and filtering costs a pass.
constexpr uint8_t NoFilter = 0;
constexpr int Level = 6;  // zlib's default
// Small enough that a survey's sheet has a few bands to each line of cells
// (each deflated as soon as its cells are in), large enough that the window
// each band starts without costs little: a band is many 32 KiB windows.
constexpr int RowsPerBand = 64;

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// The length counts the data alone, while the CRC covers the type and the data but not the length.
// The start is kept as an index because the inserts may move the buffer.
void PutChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t length) {
  PutBigEndian(out, static_cast<uint32_t>(length));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + length);
  PutBigEndian(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(length + 4))));
}

}  // namespace

std::vector<PngBand> PngBandsOf(int height) {
  // Rounded up, so the last band takes the remainder: 100 rows give bands 0 to 64 and 64 to 100.
  std::vector<PngBand> bands(static_cast<size_t>(std::max(1, (height + RowsPerBand - 1) / RowsPerBand)));
  for (size_t b = 0; b < bands.size(); ++b) {
    bands[b].FirstRow = std::min(height, static_cast<int>(b) * RowsPerBand);
    bands[b].EndRow = std::min(height, static_cast<int>(b + 1) * RowsPerBand);
  }
  return bands;
}

// Reads the pixels and writes only to its own band, so different bands can be deflated at the same
// time as long as the pixels stay unchanged.
void DeflatePngBand(const uint32_t* pixels, int width, PngBand& band, bool last) {
  // Three bytes a pixel and the filter byte in front: 640 pixels make 1921 bytes.
  const size_t rowBytes = static_cast<size_t>(width) * 3 + 1;
  std::vector<uint8_t> row(rowBytes);
  z_stream stream{};
  // The negative window size asks for raw deflate data without zlib's header and checksum;
  // JoinPngBands writes these once for all bands.
  if (deflateInit2(&stream, Level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
  // Frees the compressor's memory on the throwing paths too.
  struct Ending {
    z_stream& Stream;
    ~Ending() { deflateEnd(&Stream); }
  } ending{stream};
  band.Adler = 1;
  // Room for the whole band at once, with some spare for the flush mark, so the loop never has to
  // grow the buffer. Input left over after a call therefore counts as a failure.
  band.Deflated.resize(deflateBound(&stream, static_cast<uLong>(rowBytes * (band.EndRow - band.FirstRow))) + 64);
  stream.next_out = band.Deflated.data();
  stream.avail_out = static_cast<uInt>(band.Deflated.size());
  for (int y = band.FirstRow; y < band.EndRow; ++y) {
    const uint32_t* source = pixels + static_cast<size_t>(y) * width;
    row[0] = NoFilter;
    for (int x = 0; x < width; ++x) {
      row[1 + 3 * x] = static_cast<uint8_t>(source[x] >> 16);
      row[2 + 3 * x] = static_cast<uint8_t>(source[x] >> 8);
      row[3 + 3 * x] = static_cast<uint8_t>(source[x]);
    }
    band.Adler = adler32(band.Adler, row.data(), static_cast<uInt>(rowBytes));
    stream.next_in = row.data();
    stream.avail_in = static_cast<uInt>(rowBytes);
    const bool end = y + 1 == band.EndRow;
    // Only the band's last row forces the output out; flushing at each row would make the file
    // larger.
    const int result = deflate(&stream, end ? (last ? Z_FINISH : Z_SYNC_FLUSH) : Z_NO_FLUSH);
    if (result == Z_STREAM_ERROR || stream.avail_in != 0) throw std::runtime_error("deflate failed");
  }
  // The filter bytes count as well, since the checksum covers them: 64 rows of 640 pixels are
  // 122944 bytes.
  band.RawBytes = static_cast<uLong>(rowBytes * (band.EndRow - band.FirstRow));
  band.Deflated.resize(band.Deflated.size() - stream.avail_out);
}

void DeflatePngBands(const uint32_t* pixels, int width, std::vector<PngBand>& bands, int threads) {
  std::vector<size_t> left;
  for (size_t b = 0; b < bands.size(); ++b)
    if (bands[b].Deflated.empty()) left.push_back(b);
  // One slot for each band to do, written only by the thread that took it, so no lock is needed.
  std::vector<std::exception_ptr> failures(left.size());
  std::atomic<size_t> next{0};
  const auto work = [&] {
    // The shared counter hands each index to one thread; a thread ends when it draws one past the
    // end.
    for (size_t i = next++; i < left.size(); i = next++) {
      try {
        DeflatePngBand(pixels, width, bands[left[i]], left[i] + 1 == bands.size());
      } catch (...) {
        failures[i] = std::current_exception();
      }
    }
  };
  std::vector<std::thread> workers;
  // Starts at 1 because the calling thread works too: 8 threads for 3 bands start two workers.
  for (size_t t = 1; t < std::min(left.size(), static_cast<size_t>(std::max(1, threads))); ++t) workers.emplace_back(work);
  work();
  for (std::thread& worker : workers) worker.join();
  // Looked at only after all threads have ended, so the topmost band's failure is the one thrown,
  // whichever came first in time.
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}

std::vector<uint8_t> JoinPngBands(int width, int height, const std::vector<PngBand>& bands) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBigEndian(header, static_cast<uint32_t>(width));
  PutBigEndian(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, not interlaced
  PutChunk(png, "IHDR", header.data(), header.size());
  // The zlib stream: its header, the bands, the Adler-32 of all the raw bytes.
  const uint8_t zlibHeader[] = {0x78, 0x9C};
  // A reader joins the data of successive IDAT chunks, so the stream may be cut between them at
  // any byte.
  PutChunk(png, "IDAT", zlibHeader, sizeof zlibHeader);
  uLong adler = 1;
  for (const PngBand& band : bands) {
    // Combining needs the length of the part being appended, which is why each band keeps its
    // RawBytes.
    adler = adler32_combine(adler, band.Adler, static_cast<z_off_t>(band.RawBytes));
    // A chunk holds less than 2 GiB.
    constexpr size_t LargestChunkBytes = size_t{1} << 30;
    for (size_t at = 0; at < band.Deflated.size(); at += LargestChunkBytes)
      PutChunk(png, "IDAT", band.Deflated.data() + at, std::min(LargestChunkBytes, band.Deflated.size() - at));
  }
  uint8_t trailer[4] = {static_cast<uint8_t>(adler >> 24), static_cast<uint8_t>(adler >> 16),
                        static_cast<uint8_t>(adler >> 8), static_cast<uint8_t>(adler)};
  PutChunk(png, "IDAT", trailer, sizeof trailer);
  PutChunk(png, "IEND", nullptr, 0);
  return png;
}

std::vector<uint8_t> EncodeRgbPngInBands(const uint32_t* pixels, int width, int height, int threads) {
  std::vector<PngBand> bands = PngBandsOf(height);
  DeflatePngBands(pixels, width, bands, threads);
  return JoinPngBands(width, height, bands);
}

}  // namespace kd::batch
