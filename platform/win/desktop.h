// The desktop backend of the window layer: real windows on the X display through FLTK.
#pragma once
#include <string>

namespace win {

// Opens the display and makes the desktop the backend of every window call. False, with the
// reason in `why` (naming what is missing), when there is no display to open.
bool start_desktop(std::string& why);

}  // namespace win
