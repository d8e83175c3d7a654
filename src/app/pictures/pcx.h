// The PCX writer: the whole graphics screen as a colour (four planes) or a
// black-and-white (one plane) picture, run-length encoded.
#pragma once

#include <cstdint>
#include <string>

namespace kd {

constexpr int PcxHeaderSize = 128;
constexpr int PcxOutputBufferBytes = 11521;
constexpr int PcxEncodedPlaneBytes = 1281;  // one plane's encoded row
constexpr int PcxEncodingBufferBytes = 4 * PcxEncodedPlaneBytes;
constexpr int PcxBytesPerPlaneLine = 80;

void AttachPcxBuffers(void* outputBuffer /* 11521 bytes */, void* encodingBuffer /* 5124 bytes */);

void SavePcxColour(const std::string& fileName, bool tails, bool& picturesSavedOk);
void SavePcxBlackWhite(const std::string& fileName, bool tails, bool& picturesSavedOk);

// Required free kilobytes for one picture.
int PcxRequiredKilobytes(bool tails, bool blackWhite);

// The 128-byte header of either variant.
void WritePcxHeader(uint8_t* header, bool blackWhite);

// Run-length encodes one plane line as the writer does; out must hold 2 x count
// bytes. Returns the number of encoded bytes.
int EncodePcxPlaneLine(const uint8_t* line, int count, uint8_t* out);

}  // namespace kd
