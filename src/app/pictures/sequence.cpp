// Saving pictures during a run: single pictures on P and the numbered pictures
// of a sequence or a series, in colour or black and white by the setting.
#include "app/pictures/sequence.h"

#include "app/pictures/pcx.h"
#include "platform/system.h"
#include "engine/parameters.h"

namespace kd {

int16_t WorkingPictureCount = 3;

void SavePicture(const std::string& fileName) {
  const bool tails = Run.DisplayOfParticles == Tails;
  if (Parameters.BlackWhitePictures) SavePcxBlackWhite(fileName, tails, Run.PicturesSavedOk);
  else SavePcxColour(fileName, tails, Run.PicturesSavedOk);
}

void SaveSinglePicture() {
  const DateOfDay date = GetDate();
  const TimeOfDay time = GetTime();
  SavePicture(SinglePictureName(date.Day, time.Hour, time.Minute, time.Second));
}

void SaveNumberedPicture(const std::string& prefix, int number, int digits) {
  SavePicture(NumberedPictureName(prefix, number, digits));
}

void CheckSequencePicture() {
  if (Run.StepCounter != SequencePictureStep(Run.PictureCounter, WorkingPictureCount, Run.NumberOfSteps)) return;
  const int k = Run.PictureCounter++;
  SaveNumberedPicture(Parameters.SequenceFilename, k, 3);
}

}  // namespace kd
