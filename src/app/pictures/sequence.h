// Picture names, single pictures on P, the sequence spread over a run, and the
// Sequence and Color pictures screens.
#pragma once

#include "app/session.h"

#include <cstdint>
#include <string>

namespace kd {

std::string SinglePictureName(int day, int hour, int minute, int second);
std::string NumberedPictureName(const std::string& prefix, int number, int digits);

void SavePicture(const std::string& fileName);  // colour or black-and-white by the setting
void SaveSinglePicture();
void SaveNumberedPicture(const std::string& prefix, int number, int digits);
void CheckSequencePicture();

void ShowSequenceScreen();
void ChooseNumberOfPictures();
void ChooseSequenceFilename();
void ChooseGenerateSequence();
void ChoosePictureColors();

// The entry of a picture-name prefix at (x, y) in the highlight: a name of
// up to maxLength file-name characters replaces the prefix; an empty entry
// (also after Esc) keeps it.
void EnterPicturePrefix(int x, int y, int maxLength, std::string& prefix);

}  // namespace kd
