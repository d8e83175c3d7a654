// The input dialogs: the line editor, number entries within limits, and the
// two-way choice in row 24.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>

#include "ui/kit_state.h"

namespace kd {

using CharSet = std::bitset<256>;
CharSet NumberChars();    // "-", "." and "0".."9"
CharSet FileNameChars();  // ! # $ % & ' ( ) - 0-9 A-Z _ { } ~

uint8_t MapEntryChar(uint8_t ch);
std::string EditLine(int x, int y, CharSet allowed, int maxLength);
void BlankField(int x, int y);
void EnterReal(float lower, float upper, float& value, int x, int y);
void EnterInteger(int16_t lower, int16_t upper, int16_t& value, int x, int y);
void DrawChoice(const std::string& left, const std::string& right, uint8_t value);
void ChoiceInput(uint8_t& value, int leftLength, int rightLength);

// The conversions of the entries; false when the text does not convert.
bool ParseReal(const std::string& text, float& value);
bool ParseInteger(const std::string& text, int16_t& value);

// The choice as its callers run it: clear Kit().DoneFlag and Kit().CancelFlag, hide the
// text cursor, DrawChoice/ChoiceInput until done, NormalAttr, cursor on.
// The value is left as chosen; the caller tests Kit().CancelFlag before storing.
void RunChoice(const std::string& left, const std::string& right, uint8_t& value);

}  // namespace kd
