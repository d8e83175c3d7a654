// The 80x25 colour text console, the keyboard and the video BIOS services that
// the screens rely on. Positions are 1-based and relative to the current text
// window, as on the PC. Texts are code page 437 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kd {

constexpr int TextColumns = 80;
constexpr int TextRows = 25;

// Extended key scan codes: ReadKey gives 0, then one of these.
enum ScanCode : uint8_t {
  ScanAltI = 23,
  ScanF1 = 59,
  ScanF2 = 60,
  ScanF10 = 68,
  ScanHome = 71,
  ScanUp = 72,
  ScanPgUp = 73,
  ScanLeft = 75,
  ScanRight = 77,
  ScanEnd = 79,
  ScanDown = 80,
  ScanPgDn = 81,
  ScanIns = 82,
  ScanDel = 83,
  ScanAltF4 = 107,
};

// Ordinary key codes used by the program.
enum KeyCode : uint8_t {
  KeyBackspace = 8,
  KeyTab = 9,
  KeyEnter = 13,
  KeyCtrlY = 25,
  KeyEsc = 27,
  KeySpace = 32,
};

// --- text window, cursor and writing ---------------------------------------
void SetWindow(int left, int top, int right, int bottom);  // cursor to its top-left
void GetWindow(int& left, int& top, int& right, int& bottom);
void GotoXY(int column, int row);  // relative to the window; out-of-window moves are ignored
int WhereX();                      // cursor column relative to the window
int WhereY();
void ClearWindow();  // blanks in the current attribute, cursor to the top-left

uint8_t TextAttr();
void SetTextAttr(uint8_t attribute);
void SetTextColor(uint8_t colour);  // changes only the low nibble (and blink bit 7 for colour >= 16)

// Writing at the cursor in the current attribute. The cursor advances; at the
// right edge of the window the text continues in the next row, below the last
// row the window scrolls up.
void WriteText(std::string_view text);
void WriteChar(uint8_t ch);
void WriteInt(long value, int width = 0);                       // right-aligned, no leading blanks for width 0/1
void WriteReal(double value, int width, int decimals);          // fixed point, rounded in the last digit
void WriteLineEnd();                                            // carriage return + line feed within the window
std::string FormatReal(double value, int width, int decimals);  // the text WriteReal writes
std::string FormatInt(long value, int width = 0);

void InsertLine();  // a blank row at the cursor row, the rows below move down
void DeleteLine();  // the cursor row is removed, the rows below move up

// The screen buffer: 4000 bytes, (character, attribute) per cell, 160 bytes a
// row, row 1 first. Writes through this pointer are seen by the display.
uint8_t* TextScreenBuffer();
void MarkTextScreenChanged();  // after writing into the buffer directly

// --- keyboard ---------------------------------------------------------------
bool KeyPressed();  // never waits; this is a poll for input
uint8_t ReadKey();  // waits; an extended key gives 0 and then its scan code
// Throws away the keys already typed, without polling for new ones: what is
// typed later reaches the next key test.
void DiscardTypedKeys();

// --- timing -----------------------------------------------------------------
void Delay(int milliseconds);

// --- video BIOS ---------------------------------------------------------------
uint8_t VideoMode();                                // 3 (colour text); 7 would be monochrome
uint8_t ActivePage();                               // always 0
void GetCursorShape(uint8_t& start, uint8_t& end);  // bit 5 of start set = hidden
void SetCursorShape(uint8_t start, uint8_t end);
void LoadPalette(const uint8_t table[16][3]);  // 16 registers from 0, each 0..63

}  // namespace kd
