// Closing a window as the window manager does (see wm_close.cpp).
#pragma once
#include <string>

// False when the display cannot be opened or the message not sent.
bool send_wm_close(const std::string& display, unsigned long window);
