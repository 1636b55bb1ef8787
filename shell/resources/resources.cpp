// The shell's resources: the title picture, the icon and the menu, each under the number 1 of
// its kind, and the name table that finds them by name.
#include "WTALLIX.h"
#include "WTALLIX_BMP.h"
#include "WTALLIX_ICO.h"

// The menu "WTALLIX": five pop-ups, 29 commands.
static const MENUITEMDEF wtallix_menu[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, 11, "&Make New Survey"},
    {MF_STRING, 12, "&Duplicate Survey with New Name"},
    {MF_STRING, 13, "&Files Combined"},
    {MF_END, 14, "&Save and Exit"},
    {MF_POPUP, 0, "&Edit"},
    {MF_STRING, 21, "&Title of Survey"},
    {MF_STRING, 22, "&Summary Statement"},
    {MF_STRING, 23, "&Choice Title"},
    {MF_STRING, 24, "&Question Text"},
    {MF_STRING, 25, "&Add a Question"},
    {MF_STRING, 26, "&Delete a Question"},
    {MF_STRING, 27, "&One Choice Added"},
    {MF_END, 28, "&Remove Question Choice"},
    {MF_POPUP, 0, "&Input Data"},
    {MF_STRING, 31, "&Add Data 1st Time"},
    {MF_STRING, 32, "&More Data Added"},
    {MF_END, 33, "&Delete Response"},
    {MF_POPUP, 0, "&View/Print"},
    {MF_STRING, 41, "&View a Report"},
    {MF_STRING, 42, "P&rint a Survey Form"},
    {MF_STRING, 43, "&Print a Report"},
    {MF_STRING, 44, "&Send Rept. to Disk"},
    {MF_STRING, 45, "&Crosstab Print"},
    {MF_END, 46, "&Instructions View/Print"},
    {MF_POPUP | MF_END, 0, "&Help/Tutorial"},
    {MF_STRING, 51, "&Overview of Program"},
    {MF_STRING, 52, "&Demographic Groups"},
    {MF_STRING, 53, "&Profile File"},
    {MF_STRING, 54, "&Response Headings"},
    {MF_STRING, 55, "&Choice Titles"},
    {MF_STRING, 56, "&Sample Survey"},
    {MF_STRING, 57, "Designing a Survey"},
    {MF_END, 58, "Register Please"},
};

// Each row gives kind, number, data and size. The size is in bytes for the picture and the icon
// but in entries for the menu: 5 pop-ups and 29 commands make 34. The sizeof needs the arrays
// themselves; a pointer would give the wrong size. The zero row closes the table.
static const RESOURCEDEF wtallix_resources[] = {
    {RT_BITMAP, 1, WTALLIX_BMP, sizeof WTALLIX_BMP},
    {RT_MENU, 1, wtallix_menu, sizeof wtallix_menu / sizeof wtallix_menu[0]},
    {RT_GROUP_ICON, 1, WTALLIX_ICO, sizeof WTALLIX_ICO},
    {0, 0, NULL, 0},
};

// Ties each name to a number in the table above, so a number changed there must change here too.
// The shell asks for "Bitmap", "Icon" and "wtallix"; Windows resource names match whatever the
// case of their letters.
static const RESNAMEDEF wtallix_names[] = {
    {RT_BITMAP, "BITMAP", 1},
    {RT_MENU, "WTALLIX", 1},
    {RT_GROUP_ICON, "ICON", 1},
    {0, NULL, 0},
};

// The extern declaration in WTALLIX.h gives this const external linkage, so main can hand it to
// win::instance for the handle WinMain receives.
const MODULEDEF wtallix_module = {"wtallix", "Tallix v2.0 for Windows", wtallix_resources,
                                  wtallix_names};
