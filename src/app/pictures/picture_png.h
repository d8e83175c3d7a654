// The PNG beside each saved PCX picture, for today's viewers: the same name
// with .PNG, the same pixels as the PCX holds, in the colours the screen
// shows them (a black-and-white picture as black dots on white).
#pragma once

#include <cstdint>
#include <string>

namespace kd {

// "22061534.PCX" -> "22061534.PNG"; a name without .PCX gets .PNG added.
std::string PngNameBeside(const std::string& pcxName);

// Writes the picture of the graphics screen beside pcxName, through a
// replacing file (a failed write leaves whatever was there). Its rows
// 0..topRowCount-1 come from topRows (640 colour numbers a row, as the PCX
// writer read them before the notice covered the stamp), the rest from the
// screen. False when it could not be written.
bool SavePicturePng(const std::string& pcxName, const uint8_t* topRows, int topRowCount, bool blackWhite);

}  // namespace kd
