// Device-independent bitmaps as the resource files hold them: a .BMP file (1, 4, 8 or 24 bits
// per pixel, uncompressed, rows from the bottom up) and an .ICO file (its first image, with the
// AND mask). Decoded into top-down 0xRRGGBB pixels.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core.h"

namespace win {

// False when the bytes are not such a file.
bool decode_bmp(const std::uint8_t* data, std::size_t size, Pixels& out);
bool decode_ico(const std::uint8_t* data, std::size_t size, Pixels& out, std::vector<bool>& opaque);

}  // namespace win
