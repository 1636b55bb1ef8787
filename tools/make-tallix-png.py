#!/usr/bin/env python3
"""Makes the desktop's icon of the launcher: the 32 x 32 picture of WTALLIX.ICO scaled by a whole
factor (each pixel a square of SIZE / 32 pixels, no smoothing), as an RGBA PNG whose transparent
pixels are those of the icon's AND mask.

Usage: tools/make-tallix-png.py WTALLIX.ICO SIZE OUT.png   (SIZE 32, 64, 128 or 256)
"""
import struct
import sys
import zlib


def picture(ico):
    """The 32 x 32 image of an icon file: rows top first of (r, g, b, a)."""
    _, kind, count = struct.unpack_from("<HHH", ico, 0)
    if kind != 1:
        raise SystemExit("not an icon file")
    for i in range(count):
        w, h, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * i)
        if (w, h) == (32, 32):
            break
    else:
        raise SystemExit("the icon has no 32 x 32 picture")
    hdr, width, height2, _, bpp = struct.unpack_from("<IiiHH", ico, offset)
    if width != 32 or height2 != 64 or bpp not in (1, 4, 8):
        raise SystemExit("the icon's 32 x 32 picture is not of 1, 4 or 8 bits a pixel")
    colours = 1 << bpp
    pal_at = offset + hdr
    palette = [struct.unpack_from("<BBBB", ico, pal_at + 4 * c)[:3][::-1] for c in range(colours)]
    xor_at = pal_at + 4 * colours
    xor_row = ((32 * bpp + 31) // 32) * 4
    and_at = xor_at + xor_row * 32
    rows = []
    for y in range(32):
        src = 31 - y  # bottom-up
        row = []
        for x in range(32):
            bit = x * bpp
            byte = ico[xor_at + src * xor_row + bit // 8]
            index = (byte >> (8 - bpp - bit % 8)) & (colours - 1)
            clear = (ico[and_at + src * 4 + x // 8] >> (7 - x % 8)) & 1
            r, g, b = palette[index]
            row.append((r, g, b, 0 if clear else 255))
        rows.append(row)
    return rows


def png(rows, factor):
    raw = bytearray()
    for row in rows:
        line = b"".join(bytes(p) * factor for p in row)
        for _ in range(factor):
            raw += b"\0" + line
    size = 32 * factor

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 4 or sys.argv[2] not in ("32", "64", "128", "256"):
        raise SystemExit(__doc__)
    with open(sys.argv[1], "rb") as f:
        rows = picture(f.read())
    with open(sys.argv[3], "wb") as f:
        f.write(png(rows, int(sys.argv[2]) // 32))


if __name__ == "__main__":
    main()
