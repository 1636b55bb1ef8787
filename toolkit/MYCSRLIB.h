// Cursor control through the video BIOS: cursoff hides the cursor, curson shows it as a two-line
// underline.
#pragma once

void cursoff();
void curson();
