// The PCX encoding of an indexed 640x480 frame: a colour picture (four bit
// planes) or a black-and-white one (one plane, black drawings on white),
// run-length encoded row by row; and the stamp and notice that the menus
// draw while they save one.
#pragma once

#include <cstdint>

#include "raster/frame.h"

namespace kd {

constexpr int PcxHeaderSize = 128;
constexpr int PcxEncodedPlaneBytes = 1281;  // one plane's encoded row at most
constexpr int PcxEncodingBufferBytes = 4 * PcxEncodedPlaneBytes;
constexpr int PcxBytesPerPlaneLine = 80;

// The 128-byte header of either variant.
void WritePcxHeader(uint8_t* header, bool blackWhite);

// Run-length encodes one plane line as the writer does; out must hold 2 x count
// bytes. Returns the number of encoded bytes.
int EncodePcxPlaneLine(const uint8_t* line, int count, uint8_t* out);

// A picture as the menus save it: the program's stamp drawn in the top right
// corner while rows 0..PcxStampRows-1 are read, then the notice "Please
// wait..." in its place for the rest; after saving, the corner is blanked.
constexpr int PcxStampRows = 8;
void DrawPcxStamp(const raster::IndexedFrame& screen);
void DrawPcxNotice(const raster::IndexedFrame& screen);
void BlankPcxNoticeArea(const raster::IndexedFrame& screen);

// Encodes row y of the frame (640 pixels wide) into out, plane after plane,
// with `scratch` (PcxEncodingBufferBytes) as the planes' work space. Returns
// the number of bytes written to out (at most PcxEncodingBufferBytes).
int EncodePcxRow(const raster::IndexedFrame& frame, int y, bool blackWhite, uint8_t* scratch, uint8_t* out);

}  // namespace kd
