// The 640x480 16-colour graphics screen: what runs, pictures and the title
// screen draw with. Pixels outside the screen are ignored by every operation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "raster/frame.h"

namespace kd {

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;

enum GraphicsFont : int { DefaultFont = 0, TriplexFont = 1 };
enum FillPattern : int { EmptyFill = 0, SolidFill = 1 };

// Registration of the built-in driver and font; true on success.
bool RegisterVgaDriver();
bool RegisterTriplexFont();

void DetectGraph(int& driver, int& mode);
// Opens the screen: 640x480, cleared to black, drawing colour 15, solid fill
// in colour 15, the 8x8 font, the standard palette. Result 0 on success.
int InitGraph(int driver, int mode, std::string_view driverPath);
std::string GraphErrorMsg(int result);
void CloseGraph();  // back to the text screen; harmless when not open
bool GraphicsOpen();

void SetColor(uint8_t colour);
uint8_t GetColor();
void SetBkColor(uint8_t colour);
void SetFillStyle(int pattern, uint8_t colour);

void PutPixel(int x, int y, uint8_t colour);
uint8_t GetPixel(int x, int y);  // 0 outside the screen
void Line(int x1, int y1, int x2, int y2);
void Bar(int x1, int y1, int x2, int y2);  // both corners included, fill style
void Circle(int x, int y, int radius);
void FillEllipse(int x, int y, int xRadius, int yRadius);  // filled in the fill style, outlined in the drawing colour

void SetTextStyle(int font, int direction, int size);
void OutTextXY(int x, int y, std::string_view text);  // top-left corner at (x, y), no background box
int TextWidth(std::string_view text);

// The indexed screen, row 0 first, 640 bytes a row (read-only view for dumps,
// picture tests and the renderer).
const uint8_t* GraphicsPixels();
// The screen as a frame to draw into directly; whoever draws there calls
// MarkGraphicsChanged, so that the display knows it has something new.
raster::IndexedFrame GraphicsFrame();
void MarkGraphicsChanged();
// What a colour number (its low four bits) shows now through the palette
// registers, 0x00RRGGBB.
uint32_t GraphicsColourRgb(uint8_t colour);

}  // namespace kd
