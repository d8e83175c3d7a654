// The PCX writer. The screen is read back row by row, split into bit planes,
// run-length encoded per plane line and written in blocks of about 10 KB from
// buffers reserved at start-up, so that the PCX never allocates. The PNG
// beside it follows once the PCX is complete.
#include "app/pictures/pcx.h"

#include <cstring>
#include <span>

#include "app/pictures/picture_png.h"
#include "engine/formats/pcx.h"
#include "platform/graphics.h"
#include "platform/replacing_file.h"
#include "platform/system.h"

namespace kd {
namespace {

uint8_t InternalOutputBuffer[PcxOutputBufferBytes];
uint8_t InternalEncodingBuffer[PcxEncodingBufferBytes];
uint8_t* OutputBuffer = InternalOutputBuffer;
uint8_t* EncodingBuffer = InternalEncodingBuffer;

constexpr int FlushThresholdBytes = 10240;

void SavePcx(const std::string& fileName, bool tails, bool blackWhite, bool& picturesSavedOk) {
  const int32_t freeBytes = DiskFree();
  const int32_t freeKilobytes = freeBytes < 0 ? 0 : freeBytes / 1024;

  // The test creation: a name that cannot be created draws nothing. The
  // picture is written beside the old one and replaces it only when complete.
  ReplacingFile file;
  if (!file.Open(fileName)) {
    picturesSavedOk = false;
    return;
  }
  if (!(PcxRequiredKilobytes(tails, blackWhite) < freeKilobytes)) {
    // A new name keeps the test creation's empty file; an earlier picture
    // of the name stays as it was, and so does its PNG.
    if (!file.ReplacesExisting()) file.Commit();
    picturesSavedOk = false;
    return;
  }

  WritePcxHeader(OutputBuffer, blackWhite);
  int outputLength = PcxHeaderSize;

  const raster::IndexedFrame screen = GraphicsFrame();
  DrawPcxStamp(screen);
  MarkGraphicsChanged();
  // The rows above the notice as the PCX holds them, for the PNG beside it.
  uint8_t stampRows[PcxStampRows * ScreenWidth];
  for (int y = 0; y < ScreenHeight; ++y) {
    const int encoded = EncodePcxRow(screen, y, blackWhite, EncodingBuffer, OutputBuffer + outputLength);
    if (y == PcxStampRows - 1) {  // the stamp has been read: the screen shows the notice instead
      std::memcpy(stampRows, screen.Pixels, sizeof stampRows);
      DrawPcxNotice(screen);
      MarkGraphicsChanged();
      SetColor(7);  // the drawing colour the run goes on with
    }
    outputLength += encoded;
    if (outputLength > FlushThresholdBytes || y == ScreenHeight - 1) {
      if (!file.Write(std::span<const uint8_t>(OutputBuffer, static_cast<size_t>(outputLength))))
        picturesSavedOk = false;
      outputLength = 0;
    }
  }

  // A failed write leaves the old picture; only a complete PCX gets its PNG.
  if (!file.Commit()) picturesSavedOk = false;
  else if (!SavePicturePng(fileName, stampRows, PcxStampRows, blackWhite)) picturesSavedOk = false;
  BlankPcxNoticeArea(screen);
  MarkGraphicsChanged();
}

}  // namespace

void AttachPcxBuffers(void* outputBuffer, void* encodingBuffer) {
  OutputBuffer = outputBuffer ? static_cast<uint8_t*>(outputBuffer) : InternalOutputBuffer;
  EncodingBuffer = encodingBuffer ? static_cast<uint8_t*>(encodingBuffer) : InternalEncodingBuffer;
}

int PcxRequiredKilobytes(bool tails, bool blackWhite) {
  if (tails) return blackWhite ? 50 : 150;
  return blackWhite ? 20 : 45;
}

void SavePcxColour(const std::string& fileName, bool tails, bool& picturesSavedOk) {
  SavePcx(fileName, tails, false, picturesSavedOk);
}

void SavePcxBlackWhite(const std::string& fileName, bool tails, bool& picturesSavedOk) {
  SavePcx(fileName, tails, true, picturesSavedOk);
}

}  // namespace kd
