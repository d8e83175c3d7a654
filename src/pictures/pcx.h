// The PCX writer: the whole graphics screen as a colour (four planes) or a
// black-and-white (one plane) picture, run-length encoded.
#pragma once

#include <cstdint>
#include <string>

namespace kd {

constexpr int PcxHeaderSize = 128;

void AttachPcxBuffers(void* outputBuffer /* 11521 bytes */, void* encodingBuffer /* 5124 bytes */);

void SavePcxColour(const std::string& fileName, bool tails, bool& picturesSavedOk);
void SavePcxBlackWhite(const std::string& fileName, bool tails, bool& picturesSavedOk);

// Required free kilobytes for one picture.
int PcxRequiredKilobytes(bool tails, bool blackWhite);

}  // namespace kd
