#!/usr/bin/env python3
"""Draws assets/logo/quelta_logo.png: a round badge with a violet-blue gradient and a white lens-and-handle
mark (a "Q"). Plain Python, supersampled 4x4 per pixel; run it again after changing a shape."""
import math
import os
import struct
import zlib

SIZE = 360
SAMPLES = 4
TOP = (0x5B, 0x7C, 0xFA)
BOTTOM = (0x8B, 0x5C, 0xF6)
C = SIZE / 2


def badge(x, y):
    return (x - C) ** 2 + (y - C) ** 2 <= C * C


def mark(x, y):
    d = math.hypot(x - 172, y - 170)
    if 67 <= d <= 97 or d <= 22:
        return True
    # The handle: a round-capped segment from (214, 214) to (268, 268), 32 px thick.
    ax, ay, bx, by = 214, 214, 268, 268
    t = max(0.0, min(1.0, ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)))
    return math.hypot(x - (ax + t * (bx - ax)), y - (ay + t * (by - ay))) <= 16


def pixel(px, py):
    r = g = b = a = 0.0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = px + (sx + 0.5) / SAMPLES
            y = py + (sy + 0.5) / SAMPLES
            if not badge(x, y):
                continue
            if mark(x, y):
                colour = (255, 255, 255)
            else:
                t = (x + y) / (2 * SIZE)
                colour = tuple(TOP[i] + (BOTTOM[i] - TOP[i]) * t for i in range(3))
            r += colour[0]
            g += colour[1]
            b += colour[2]
            a += 1
    if a == 0:
        return (0, 0, 0, 0)
    return (round(r / a), round(g / a), round(b / a), round(255 * a / SAMPLES ** 2))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    rows = bytearray()
    for py in range(SIZE):
        rows.append(0)
        for px in range(SIZE):
            rows.extend(pixel(px, py))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    out = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "logo", "quelta_logo.png")
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
