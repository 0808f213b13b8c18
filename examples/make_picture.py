#!/usr/bin/env python3
"""Draws picture.png, the texture of textured.frag: a 64x64 tile with a white arrow pointing up on a
teal-to-amber ground and a dark rim, so that the picture's orientation and its repeats are plain to see.
Run it from anywhere; it writes the picture beside itself. Only the standard library is needed."""
import os
import struct
import zlib

SIZE = 64
SAMPLES = 4  # per side of a pixel, for smooth edges

GROUND_LOW = (20, 90, 110)    # bottom left
GROUND_HIGH = (240, 170, 60)  # top right
ARROW = (250, 250, 245)
OUTLINE = (25, 30, 40)
RIM = 2


def inside_arrow(x, y, grow=0.0):
    """The arrow in pixel units, y downwards: a head from row 10 to row 30, a stem down to row 54."""
    if 30 - grow <= y <= 54 + grow and 26 - grow <= x <= 38 + grow:
        return True
    if 10 - grow <= y <= 30 + grow:
        half_width = (y - 10 + grow) * 0.8 + grow
        return abs(x - 32) <= half_width
    return False


def colour_at(x, y):
    if x < RIM or y < RIM or x >= SIZE - RIM or y >= SIZE - RIM:
        return OUTLINE
    if inside_arrow(x, y):
        return ARROW
    if inside_arrow(x, y, grow=1.5):
        return OUTLINE
    mix = (x / SIZE + (1 - y / SIZE)) / 2
    return tuple(round(low + (high - low) * mix) for low, high in zip(GROUND_LOW, GROUND_HIGH))


def pixel(px, py):
    total = [0, 0, 0]
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            colour = colour_at(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
            total = [t + c for t, c in zip(total, colour)]
    return bytes(round(t / SAMPLES**2) for t in total)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def main():
    rows = b"".join(b"\0" + b"".join(pixel(x, y) for x in range(SIZE)) for y in range(SIZE))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "picture.png"), "wb") as out:
        out.write(png)


if __name__ == "__main__":
    main()
