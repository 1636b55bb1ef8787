#!/usr/bin/env python3
"""Makes shell/resources/WTALLIX.BMP, the title picture of the menu shell.

551 x 377 pixels, 4 bits per pixel, uncompressed, with the standard 16-colour palette: white,
with a blue panel framed in white in the upper left (450 x 275) carrying the product's name,
a subtitle and the release lines in yellow and white letters. Every column from 470 on is
white. The letters come from the small 5 x 7 font below, drawn at several sizes.

Usage: tools/make-wtallix-bmp.py [output file]   (default: shell/resources/WTALLIX.BMP)
"""
import os
import struct
import sys

WIDTH, HEIGHT = 551, 377

# The standard 16-colour palette, as (red, green, blue).
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
NAVY, GREY, YELLOW, WHITE = 4, 7, 11, 15

# The panel and its white frame line.
PANEL = (10, 10, 460, 285)          # left, top, right, bottom (right and bottom not included)
FRAME_INSET, FRAME_WIDTH = 8, 3

# A 5 x 7 font: each glyph is seven rows of five columns, "#" drawn.
FONT = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "b": ["#....", "#....", "####.", "#...#", "#...#", "#...#", "####."],
    "c": [".....", ".....", ".###.", "#....", "#....", "#...#", ".###."],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", ".###."],
    "f": ["..##.", ".#...", "####.", ".#...", ".#...", ".#...", ".#..."],
    "h": ["#....", "#....", "####.", "#...#", "#...#", "#...#", "#...#"],
    "i": ["..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."],
    "l": [".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "m": [".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"],
    "n": [".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#"],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
    "p": [".....", ".....", "####.", "#...#", "####.", "#....", "#...."],
    "q": [".....", ".....", ".####", "#...#", ".####", "....#", "....#"],
    "r": [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
    "s": [".....", ".....", ".####", "#....", ".###.", "....#", "####."],
    "t": [".#...", ".#...", "####.", ".#...", ".#...", ".#..#", "..##."],
    "u": [".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#"],
    "v": [".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "y": [".....", ".....", "#...#", "#...#", ".####", "....#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    ".": [".....", ".....", ".....", ".....", ".....", ".##..", ".##.."],
    "-": [".....", ".....", ".....", "#####", ".....", ".....", "....."],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}


def text_width(text, scale):
    return len(text) * 6 * scale - scale


def draw_text(pix, text, left, top, scale, colour):
    x = left
    for ch in text:
        glyph = FONT[ch]
        for gy, row in enumerate(glyph):
            for gx, c in enumerate(row):
                if c == "#":
                    fill(pix, x + gx * scale, top + gy * scale,
                         x + (gx + 1) * scale, top + (gy + 1) * scale, colour)
        x += 6 * scale


def fill(pix, left, top, right, bottom, colour):
    for y in range(top, bottom):
        for x in range(left, right):
            pix[y][x] = colour


def centred(pix, text, top, scale, colour):
    left = PANEL[0] + (PANEL[2] - PANEL[0] - text_width(text, scale)) // 2
    draw_text(pix, text, left, top, scale, colour)


def picture():
    pix = [[WHITE] * WIDTH for _ in range(HEIGHT)]
    l, t, r, b = PANEL
    fill(pix, l, t, r, b, NAVY)
    # the white frame inside the panel's edge
    i, w = FRAME_INSET, FRAME_WIDTH
    fill(pix, l + i, t + i, r - i, t + i + w, WHITE)
    fill(pix, l + i, b - i - w, r - i, b - i, WHITE)
    fill(pix, l + i, t + i, l + i + w, b - i, WHITE)
    fill(pix, r - i - w, t + i, r - i, b - i, WHITE)
    centred(pix, "TALLIX", 40, 9, YELLOW)
    centred(pix, "for WINDOWS", 118, 4, WHITE)
    centred(pix, "Version 1.5", 164, 3, YELLOW)
    centred(pix, "Survey tabulation for", 206, 2, WHITE)
    centred(pix, "multiple-choice questionnaires", 228, 2, WHITE)
    # a grey shadow under the panel, off its right and bottom edges
    fill(pix, l + 6, b, r + 6, b + 6, GREY)
    fill(pix, r, t + 6, r + 6, b, GREY)
    for y in range(HEIGHT):
        assert all(pix[y][x] == WHITE for x in range(470, WIDTH))
    return pix


def bmp(pix):
    stride = ((WIDTH * 4 + 31) // 32) * 4
    rows = []
    for y in range(HEIGHT - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(0, WIDTH, 2):
            hi = pix[y][x]
            lo = pix[y][x + 1] if x + 1 < WIDTH else 0
            row.append((hi << 4) | lo)
        row.extend(b"\0" * (stride - len(row)))
        rows.append(bytes(row))
    bits = b"".join(rows)
    palette = b"".join(struct.pack("<BBBB", bl, g, r, 0) for (r, g, bl) in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 4, 0, len(bits), 2835, 2835, 16, 16)
    return header + info + palette + bits


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "shell", "resources", "WTALLIX.BMP")
    with open(out, "wb") as f:
        f.write(bmp(picture()))


if __name__ == "__main__":
    main()
