// The six menus: their layout records and item texts. The texts of a level
// share one length so that the highlight bar has one width.
#include "ui/menu.h"

namespace kd {

// Starts on the main menu, record 1 of MenuLevels; 0 would select the all-zero record.
uint8_t CurrentLevel = 1;
// Counts from 1 like the level, because entry 0 of every row in MenuItemTexts is empty.
int8_t CurrentItem = 1;
uint8_t HelpContext = 1;

// The first number of each record equals the count of filled texts in the same row of
// MenuItemTexts, and the sixth leaves out the texts in parentheses at its end. The model menu has
// 15 texts, of which 13 are counted in the sixth number. Adding or removing a text therefore means
// changing these numbers as well.
MenuLevel MenuLevels[7] = {
    {0, 0, 0, 0, 0, 0, 0},    // unused: levels count from 1
    {13, 32, 8, 1, 1, 13, 15},  // main menu
    {15, 5, 5, 1, 1, 13, 26},   // model
    {14, 5, 5, 1, 1, 13, 17},   // initial values
    {11, 6, 6, 1, 1, 11, 24},   // colours
    {4, 10, 7, 2, 1, 4, 19},    // sequence
    {16, 5, 5, 1, 1, 16, 22},   // parametering
};

// Indexed by level, then item, both from 1; 17 columns hold the unused entry 0 and up to 16 items,
// which the parametering menu fills completely. Unused places are empty strings rather than null
// pointers. "Quit" is last in the main menu and first in the others, matching the rows to which
// Esc moves in HandleMenuKey, so its position matters when items are reordered.
const char* const MenuItemTexts[7][17] = {
    {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""},
    {"", " Start              ", " Model...           ", " Initial values...  ", " Open               ",
     " Save               ", " Color menu...      ", " Color pictures     ", " Sequence...        ",
     " Parametering...    ", " Adjust             ", " Help               ", " Introduction       ",
     " Quit               ", "", "", ""},
    {"", " Quit                        ", " Step                        ",
     " Number of steps             ", " Epsilon particle            ", " Epsilon galaxy              ",
     " Number of rings             ", " Particles inner ring        ", " Particles random            ",
     " Distribution of particles   ", " Shown plane                 ", " Angle of rotation           ",
     " Display of particles        ", " Distance of observer        ", " (Particles in galaxy)       ",
     " (Duration of simulation)    ", ""},
    {"", " Quit               ", " Mass of galaxy     ", " Initial velocity x ", " Initial velocity y ",
     " Initial velocity z ", " Initial position x ", " Initial position y ", " Initial position z ",
     " Outer radius       ", " Angle x            ", " Angle y            ", " Angle z            ",
     " Color of galaxy    ", " (Ratio of masses) ", "", ""},
    {"", " Quit                      ", " Background                ", " Text and frame            ",
     " Highlighted background    ", " Highlighted text          ", " Background item           ",
     " Heading                   ", " LCD - monochrome          ", " Night colors              ",
     " Default colors            ", " Save changes              ", "", "", "", "", ""},
    {"", " Quit                ", " Number of pictures  ", " Filename            ", " Generate sequence   ",
     "", "", "", "", "", "", "", "", "", "", "", ""},
    {"", " Quit                    ", " Mass                    ", " Initial velocity x      ",
     " Initial velocity y      ", " Initial velocity z      ", " Initial position x      ",
     " Initial position y      ", " Initial position z      ", " Outer radius            ",
     " Angle x                 ", " Angle y                 ", " Angle z                 ",
     " Epsilon particle        ", " Epsilon galaxy          ", " Filename                ",
     " Do parametering         "},
};

}  // namespace kd
