// The program's name and version, as the screens, the notice, the stamp of
// saved pictures and the companion program show them. Macros, so that a
// literal (also a scrambled one) can be joined from them at compile time.
#pragma once

#define KD_PROGRAM_NAME "Kosmodyn"
#define KD_PROGRAM_VERSION "1.34E"
#define KD_PROGRAM_TITLE KD_PROGRAM_NAME " " KD_PROGRAM_VERSION

namespace kd {

inline constexpr char ProgramTitle[] = KD_PROGRAM_TITLE;  // "Kosmodyn 1.34E"

}  // namespace kd
