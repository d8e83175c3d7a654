#include "app/startup.h"

#include <string>

#include "app/dispatch.h"
#include "app/run/run_control.h"
#include "app/files/command_line.h"
#include "app/files/help_loading.h"
#include "app/pictures/parametering.h"
#include "engine/program_version.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/system.h"
#include "app/screens/config.h"
#include "app/session.h"
#include "app/hooks.h"
#include "app/speed.h"
#include "app/notice.h"
#include "app/title.h"
#include "app/work_memory.h"
#include "engine/parameters.h"
#include "app/menu_tables.h"
#include "ui/scramble.h"
#include "ui/screen.h"

namespace kd {

namespace {

uint8_t StartupAttribute = 0x07;
bool ShutDownDone = false;

// The graphics check of start-up: can the graphics screen be opened at all?
void CheckGraphics() {
  int driver = 0, mode = 0;
  DetectGraph(driver, mode);
  const int result = InitGraph(driver, mode, "");
  if (result != 0) {
    StartupMessage("Graphic error: " + GraphErrorMsg(result));
    RestoreHooks();
    EndFailedStart(FailedStartStatus);
  }
  CloseGraph();
}

// The directory part of the path by which the program was started.
std::string StartDirectory() {
  const std::string path = ParamStr(0);
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

int ProgramMain(int argc, char** argv) {
  if (!PlatformInit(argc, argv)) return 2;

  // The font first, then the driver; start-up goes on either way.
  if (!RegisterTriplexFont()) StartupMessage("Font error");
  if (!RegisterVgaDriver()) StartupMessage("Graphics error");

  StartupAttribute = TextAttr();
  InstallHooks(&BreakHandler, &PrintScreenHandler);
  InstallSpeedHook(&ChangeSpeed);
  SetMachinePaced(!session.Unpaced);
  session.TextScreenActive = false;

  LoadCommandLineParameters();

  const std::string folder = StartDirectory();
  if (!folder.empty()) ChangeDirectory(folder);
  // The original also checked its own executable for alterations here; a
  // package manager does that for us today.

  ReserveWorkMemory();
  Kit().HelpSectionOf = &HelpSectionOf;
  Kit().FrameTitle = FrameTitle;
  Kit().NoticeText = Unscramble(ScrambledNotice, ScrambledNoticeLength);

  CheckGraphics();
  Kit().HelpTexts = session.HelpTexts;
  LoadHelpText(HelpFileName, session.HelpTexts[0]);
  LoadHelpText(IntroductionFileName, session.HelpTexts[1]);
  LoadConfiguration();

  TitleScreen();
  SetTextCursor(false);

  session.Sim.Run.Gravity = 2.0f;
  session.SeriesDefined = false;
  session.Parameters.ShownPlane = Plane::XY;
  PrepareRun();

  SetHelpTopic(HelpTopic::Start);
  (void)VideoMode();  // a colour text screen: the buffer is the colour one
  MouseStart();
  HidePointer();
  ShowPointer();
  DrawMainFrame();
  FlushKeyboard();

  session.TextScreenActive = true;
  MainLoop();
  EndProgram();
}

void MainLoop() {
  while (!session.QuitRequested) {
    SetTextCursor(false);
    if (session.AutoStart) {
      // Straight to the main menu's first row, Start.
      OpenMenu(MenuId::Main);
      Kit().Menu.CurrentItem = 1;
    } else {
      RunMenu(ProgramMenus());
    }
    SetTextCursor(true);
    DispatchCommand(ChosenMenuCommand());
  }
}

void ShutDown() {
  session.QuitRequested = true;
  RestoreHooks();
  ReleaseWorkMemory();
  SetTextAttr(StartupAttribute);
  MouseStop();
  SetWindow(1, 1, TextColumns, TextRows);
  ClearWindow();
  ShutDownDone = true;
}

void EndProgram() {
  if (!ShutDownDone) ShutDown();
  static const char* const Credits[] = {
      KD_PROGRAM_TITLE " - Simulating Interacting Galaxies",
      "Thank you for watching galaxies meet.",
      "Rebuilt for today's machines by the Kosmodyn team.",
  };
  GotoXY(10, 3);
  for (int row = 0; row < 3; ++row) {
    GotoXY(10, 4 + row);
    PlainWriteLine(Credits[row]);
  }
  PlainWriteLine("");
  PlainWriteLine("");
  Delay(2042);
  ExitProgram(0);
}

}  // namespace kd
