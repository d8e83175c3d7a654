#include "shell/notice.h"

namespace kd {

// Scrambled with the menu system's scheme (see Unscramble in tui/menu.h).
const uint8_t ScrambledNotice[] = {'F', 'r', 'e', 'e', ' ', 'f', 'o', 'r', ' ', 't', 'e', 'a', 'c', 'h', 'i', 'n', 'g'};
const int ScrambledNoticeLength = sizeof ScrambledNotice;

}  // namespace kd
