// Saving pictures during a run: single pictures on P and the numbered pictures
// of a sequence or a series, in colour or black and white by the setting.
#include "app/pictures/sequence.h"

#include "app/pictures/pcx.h"
#include "app/window_status.h"
#include "platform/system.h"
#include "engine/parameters.h"
#include "engine/picture_schedule.h"

namespace kd {

void SavePicture(const std::string& fileName) {
  const bool tails = session.Sim.Run.DisplayOfParticles == DisplayMode::Tails;
  if (session.Parameters.BlackWhitePictures) SavePcxBlackWhite(fileName, tails, session.Sim.Run.PicturesSavedOk);
  else SavePcxColour(fileName, tails, session.Sim.Run.PicturesSavedOk);
}

namespace {

// The title bar names the picture once it is written.
void SaveAndAnnounce(const std::string& fileName) {
  bool& savedOk = session.Sim.Run.PicturesSavedOk;
  const bool earlierOk = savedOk;
  savedOk = true;
  SavePicture(fileName);
  if (savedOk) ShowSavedPicture(fileName);
  savedOk = savedOk && earlierOk;
}

}  // namespace

void SaveSinglePicture() {
  const DateOfDay date = GetDate();
  const TimeOfDay time = GetTime();
  SaveAndAnnounce(SinglePictureName(date.Day, time.Hour, time.Minute, time.Second));
}

void SaveNumberedPicture(const std::string& prefix, int number, int digits) {
  SaveAndAnnounce(NumberedPictureName(prefix, number, digits));
}

void CheckSequencePicture() {
  if (session.Sim.Run.StepCounter !=
      ScheduledPictureStep(session.Sim.Run.PictureCounter, session.WorkingPictureCount, session.Sim.Run.NumberOfSteps))
    return;
  const int k = session.Sim.Run.PictureCounter++;
  SaveNumberedPicture(session.Parameters.SequenceFilename, k, 3);
}

}  // namespace kd
