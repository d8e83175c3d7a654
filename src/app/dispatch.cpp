// The main loop's dispatch: each menu choice, as level x 15 + item, to the
// procedure that handles it.
#include "app/calibration.h"
#include "ui/help_viewer.h"
#include "app/files/parameter_dialogs.h"
#include "app/pictures/parametering.h"
#include "app/pictures/sequence.h"
#include "app/screens/color_menu.h"
#include "app/screens/initial_values.h"
#include "app/screens/model.h"
#include "app/startup.h"
#include "app/run/run_control.h"
#include "ui/menu.h"

namespace kd {

void DispatchMenuCode(int menuCode) {
  switch (menuCode) {
    case 16: StartSimulation(); return;
    case 17: CurrentLevel = 2; return;
    case 18: CurrentLevel = 3; return;
    case 19: OpenParametersDialog(); return;
    case 20: SaveParametersDialog(); return;
    case 21: UnpackColorScheme(); CurrentLevel = 4; return;
    case 22: ChoosePictureColors(); return;
    case 23: CurrentLevel = 5; return;
    case 24: CurrentLevel = 6; return;
    case 25: AdjustPerformanceIndex(); return;
    case 26: ShowHelpText(0); return;
    case 27: ShowHelpText(1); return;
    case 28: ShutDown(); return;
    case 31: case 46: case 61: case 76: case 91: CurrentLevel = 1; return;
    case 77: ChooseNumberOfPictures(); return;
    case 78: ChooseSequenceFilename(); return;
    case 79: ChooseGenerateSequence(); return;
    case 105: ChooseParameteringFilename(); return;
    case 106: ChooseDoParametering(); return;
    default: break;
  }
  if (menuCode >= 32 && menuCode <= 43) ModelSettingsDialog();
  else if (menuCode >= 47 && menuCode <= 58) InitialValuesDialog();
  else if (menuCode >= 62 && menuCode <= 71) ChangeColors(menuCode);
  else if (menuCode >= 92 && menuCode <= 104) ChooseVariedParameter(menuCode - 90);
  // Any other code is an information line: nothing to do.
}

}  // namespace kd
