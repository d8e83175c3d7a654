// Operating-system services: directory search, free space, clock, program
// parameters, memory blocks, the first printer, the Ctrl+Break and Print
// Screen hooks, random numbers, and the start and end of the platform.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kd {

// --- platform life -------------------------------------------------------------
// Chooses the backend (KOSMODYN_PLATFORM: sdl or headless) and keeps argv.
// Returns false with a message when the headless script cannot be read.
bool PlatformInit(int argc, char** argv);
// Ends the program: presents the last screen, closes the backend, exits.
[[noreturn]] void ExitProgram(int exitCode);
// A line for the plain text screen before or after the program's own screens:
// written to the text console at the cursor and to standard output.
void PlainWriteLine(std::string_view text);
void PlainWrite(std::string_view text);  // the same without the line end
// A message of start-up ("Error reading NAME", "Not enough memory!"): on the
// text console (with or without the line end) and as a line of standard
// error, where a shell or a launcher's log sees it apart from the output.
void StartupMessage(std::string_view text, bool endLine = true);
// Ends a start-up that failed. When the program was not started from a
// terminal, the window shows the start-up messages in a desktop message
// box first, so that a user who started it from an icon learns why.
[[noreturn]] void EndFailedStart(int exitCode);

// --- program parameters and directories ------------------------------------------
int ParamCount();                 // number of parameters after the program name
std::string ParamStr(int index);  // 0 is the path by which the program was started
bool ChangeDirectory(std::string_view path);

// --- directory search: names in upper case, 8.3 ------------------------------------
struct SearchRecord {
  std::string Name;      // upper-case 8.3 name as the search gives it
  std::string RealName;  // the entry's name on disk (its case), without the folder
  uint8_t Attributes = 0;
  int64_t Size = 0;
  void* Handle = nullptr;  // the search in progress
};
constexpr uint8_t AnyFile = 0x3F;
constexpr uint8_t DirectoryAttribute = 0x10;
constexpr uint8_t FilesOnly = AnyFile & ~DirectoryAttribute;  // no folders among the matches
constexpr int DosFileNotFound = 2;
constexpr int DosNoMoreFiles = 18;
// Result 0 on success, 2 or 18 when nothing (more) matches, another code for
// a drive error. The mask may hold * and ? in its last part. Only regular
// files (or links to them) are found, and folders when the attributes ask
// for them; FIFOs, sockets, devices and dangling links never are.
int FindFirst(std::string_view mask, uint8_t attributes, SearchRecord& record);
int FindNext(SearchRecord& record);
void FindClose(SearchRecord& record);
// The real file behind an 8.3 name of the search (case and long names on
// today's file systems), an exact match first; the name itself when nothing
// else matches. Names that differ only in case all resolve to one of them:
// a caller that has the search's RealName opens that instead.
std::string ResolveFileName(std::string_view name83);

// Free bytes of the current drive, -1 on error (KOSMODYN_FREE_BYTES overrides).
int32_t DiskFree();

// --- clock -------------------------------------------------------------------------
struct DateOfDay {
  int Year, Month, Day, DayOfWeek;
};
struct TimeOfDay {
  int Hour, Minute, Second, Hundredths;
};
DateOfDay GetDate();
TimeOfDay GetTime();

// --- memory --------------------------------------------------------------------------
int32_t LargestFreeBlock();         // KOSMODYN_FREE_MEMORY overrides
void* ReserveBlock(int32_t bytes);  // zeroed, 64-byte aligned; nullptr when it does not fit
void ReleaseAllBlocks();

// --- first printer -------------------------------------------------------------------
constexpr uint8_t PrinterReady = 0x80;
uint8_t PrinterStatus();       // bit 7 set = ready; 0 when the printer file cannot be opened
void PrinterChar(uint8_t ch);  // the returned status is not examined
// Hands what was printed to the spooler. A print-out that was not written
// whole is told in the title bar and on standard error; the next one tries again.
void PrinterEndJob();

// --- Ctrl+Break and Print Screen -------------------------------------------------------
using HookHandler = void (*)();
// The handlers run at the next poll for input or delay after the key (or a
// SIGINT, SIGTERM, SIGHUP or SIGQUIT) arrived; Print Screen is not re-entered
// while it runs.
void InstallHooks(HookHandler breakHandler, HookHandler printScreenHandler);
void RestoreHooks();
bool HooksInstalled();

// --- the speed keys ------------------------------------------------------------------
// Ctrl+F11 (slower), Ctrl+F12 (faster) and Ctrl+F10 (as fast as the host can,
// on and off) change the emulated machine's speed wherever the program is;
// like Print Screen they are no keys in the buffer but requests, handed to
// the handler at the next poll for input or delay (or charge of machine time).
enum class SpeedKey : uint8_t { Slower, Faster, ToggleUnpaced };
using SpeedHandler = void (*)(SpeedKey key);
void InstallSpeedHook(SpeedHandler handler);  // nullptr: the keys do nothing

// --- the emulated machine's clock ----------------------------------------------------
// A run is work of the emulated PC: between BeginMachineWork and
// EndMachineWork each ChargeMachineTime adds what the work just done takes
// there. The window sleeps whenever that clock is ahead of the real one
// (EndMachineWork waits until they meet) and shows a frame at most 60 times a
// second, whatever has been drawn by then; headless the virtual clock moves
// by the charged time and the run's mouse polls cost none. Unpaced (the
// Ctrl+F10 setting) the window does not wait for the emulated clock; headless
// time is charged alike. The program's own delays stay real delays.
// Whether the screen shows the machine's work as it goes (the window, the
// page): a run then charges and shows it in blocks of a frame's time.
// Headless nothing is seen between polls.
bool MachineWorkShownAsItGoes();
void BeginMachineWork();
void ChargeMachineTime(double seconds);
// The same charge `times` times in a row: the clock adds each one as it
// would add separate charges.
void ChargeMachineTime(double seconds, int times);
void EndMachineWork();
bool MachineWorkActive();
void SetMachinePaced(bool paced);

// --- the window's title bar --------------------------------------------------------------
// What the program is doing, outside the emulated screen. The status lasts
// until the next one; a notice ("saved X.PCX") follows it for a few seconds.
// The window shows the newest text at most a few times a second; headless
// keeps it for the script's dump-title.
void SetWindowStatus(std::string_view text);
void ShowWindowNotice(std::string_view text);

// --- run-time library ------------------------------------------------------------------
void Randomize(uint32_t seed);
void RandomizeFromClock();
double RandomReal();  // uniform in [0, 1) (Random is the distribution setting)

}  // namespace kd
