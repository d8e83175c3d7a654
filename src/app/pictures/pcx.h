// Saving the graphics screen as a PCX picture: the free-space test, the stamp
// and the notice on the screen, the file written in blocks of about 10 KB;
// then the PNG of the same picture beside it (picture_png.h).
#pragma once

#include <cstdint>
#include <string>

#include "engine/formats/pcx.h"

namespace kd {

constexpr int PcxOutputBufferBytes = 11521;

void AttachPcxBuffers(void* outputBuffer /* 11521 bytes */, void* encodingBuffer /* 5124 bytes */);

void SavePcxColour(const std::string& fileName, bool tails, bool& picturesSavedOk);
void SavePcxBlackWhite(const std::string& fileName, bool tails, bool& picturesSavedOk);

// Required free kilobytes for one picture.
int PcxRequiredKilobytes(bool tails, bool blackWhite);

}  // namespace kd
