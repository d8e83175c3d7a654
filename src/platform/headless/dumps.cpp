/*
 * Turns a display state into the contents of a dump and writes files. TextDump and AttributeDump
 * only build strings, which the caller hands to WriteFileBytes, while WriteGraphicsDump renders
 * and writes its PNG itself; both writers report failure through their result alone.
 */
#include "platform/headless/dumps.h"

#include <cstdio>
#include <vector>

#include "platform/cp437.h"
#include "platform/png_writer.h"
#include "platform/render.h"

namespace kd::headless {

namespace {

constexpr int Columns = 80, Rows = 25;

}  // namespace

std::string TextDump(const vga::DisplayState& display) {
  std::string out;
  out.reserve((Columns * 3 + 1) * Rows);
  for (int row = 0; row < Rows; ++row) {
    char characters[Columns];
    for (int column = 0; column < Columns; ++column)
      characters[column] = static_cast<char>(display.Text[(row * Columns + column) * 2]);
    out += Cp437ToUtf8(std::string_view(characters, Columns));
    out.push_back('\n');
  }
  return out;
}

std::string AttributeDump(const vga::DisplayState& display) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve((Columns * 2 + 1) * Rows);
  for (int row = 0; row < Rows; ++row) {
    for (int column = 0; column < Columns; ++column) {
      // A cell is two bytes, character first: row 1, column 2 has its character at (80 + 2) * 2 =
      // 164 and its attribute at 165.
      const uint8_t attribute = display.Text[(row * Columns + column) * 2 + 1];
      out.push_back(Hex[attribute >> 4]);
      out.push_back(Hex[attribute & 15]);
    }
    out.push_back('\n');
  }
  return out;
}

bool WriteGraphicsDump(const vga::DisplayState& display, const std::string& path) {
  std::vector<uint32_t> rgb(640 * 480);
  RenderGraphics(display, rgb.data());
  return WritePng(path, rgb.data(), 640, 480);
}

bool WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The file is closed even after a short write, and a failing fclose counts too, since buffered
  // bytes may go out only then.
  return std::fclose(file) == 0 && written;
}

}  // namespace kd::headless
