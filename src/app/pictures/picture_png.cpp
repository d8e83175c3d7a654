#include "app/pictures/picture_png.h"

#include "platform/graphics.h"
#include "platform/png_writer.h"
#include "platform/replacing_file.h"

namespace kd {

namespace {

constexpr uint32_t WhiteRgb = 0xFFFFFF, BlackRgb = 0x000000;

bool EndsInPcx(const std::string& name) {
  if (name.size() < 4) return false;
  const std::string end = name.substr(name.size() - 4);
  return end[0] == '.' && (end[1] == 'P' || end[1] == 'p') && (end[2] == 'C' || end[2] == 'c') &&
         (end[3] == 'X' || end[3] == 'x');
}

}  // namespace

std::string PngNameBeside(const std::string& pcxName) {
  if (!EndsInPcx(pcxName)) return pcxName + ".PNG";
  // The extension in the case of the picture's own.
  const bool lower = pcxName[pcxName.size() - 3] == 'p';
  return pcxName.substr(0, pcxName.size() - 4) + (lower ? ".png" : ".PNG");
}

bool SavePicturePng(const std::string& pcxName, const uint8_t* topRows, int topRowCount, bool blackWhite) {
  uint32_t palette[16];
  for (int colour = 0; colour < 16; ++colour) {
    // The black-and-white PCX holds black as its white background and
    // every other colour as a black dot.
    if (blackWhite) palette[colour] = colour == 0 ? WhiteRgb : BlackRgb;
    else palette[colour] = GraphicsColourRgb(static_cast<uint8_t>(colour));
  }
  struct Rows {
    const uint8_t *Top, *Screen;
    int TopCount;
  } const source{topRows, GraphicsPixels(), topRowCount};
  // Captures of one pointer: the callbacks need no allocation.
  const PngIndexedRow rows = [&source](int y) {
    return (y < source.TopCount ? source.Top : source.Screen) + y * ScreenWidth;
  };
  ReplacingFile file;
  if (!file.Open(PngNameBeside(pcxName))) return false;
  // A picture is saved during a run: the fast compression keeps the pause short.
  const PngSink sink = [&file](std::span<const uint8_t> bytes) { return file.Write(bytes); };
  if (!EncodeIndexedPng(rows, ScreenWidth, ScreenHeight, palette, PngCompression::Fast, sink)) {
    file.Abort();
    return false;
  }
  return file.Commit();
}

}  // namespace kd
