#!/usr/bin/env python3
"""Makes shell/resources/WTALLIX.ICO, the icon of the menu shell.

One image, 32 x 32 pixels, 16 colours (4 bits per pixel) from the standard palette, with its
AND mask: a blue card framed in white carrying a yellow "T" over a row of white tally bars.
The four corner pixels are transparent.

Usage: tools/make-wtallix-ico.py [output file]   (default: shell/resources/WTALLIX.ICO)
"""
import os
import struct
import sys

SIZE = 32
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
NAVY, YELLOW, WHITE = 4, 11, 15


def fill(pix, left, top, right, bottom, colour):
    for y in range(top, bottom):
        for x in range(left, right):
            pix[y][x] = colour


def picture():
    pix = [[NAVY] * SIZE for _ in range(SIZE)]
    # white frame, two pixels in from the edge
    fill(pix, 2, 2, 30, 3, WHITE)
    fill(pix, 2, 29, 30, 30, WHITE)
    fill(pix, 2, 2, 3, 30, WHITE)
    fill(pix, 29, 2, 30, 30, WHITE)
    # the yellow T
    fill(pix, 7, 6, 25, 10, YELLOW)
    fill(pix, 14, 10, 18, 20, YELLOW)
    # tally bars: four upright and one across
    for x in (8, 12, 16, 20):
        fill(pix, x, 22, x + 2, 27, WHITE)
    fill(pix, 6, 24, 25, 25, WHITE)
    transparent = {(0, 0), (SIZE - 1, 0), (0, SIZE - 1), (SIZE - 1, SIZE - 1)}
    return pix, transparent


def ico(pix, transparent):
    xor_rows, and_rows = [], []
    for y in range(SIZE - 1, -1, -1):  # bottom-up
        xr = bytearray((pix[y][x] << 4) | pix[y][x + 1] for x in range(0, SIZE, 2))
        bits = 0
        for x in range(SIZE):
            bits = (bits << 1) | (1 if (x, y) in transparent else 0)
        xor_rows.append(bytes(xr))
        and_rows.append(struct.pack(">I", bits))
    xor = b"".join(xor_rows)
    andm = b"".join(and_rows)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, len(xor) + len(andm), 0, 0, 0, 0)
    image = info + palette + xor + andm
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "shell", "resources", "WTALLIX.ICO")
    with open(out, "wb") as f:
        f.write(ico(*picture()))


if __name__ == "__main__":
    main()
