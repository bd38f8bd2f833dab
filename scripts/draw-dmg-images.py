#!/usr/bin/python3
"""Draws the document view's images in resources/DMG: the modelling plane's
grid and the markers of a snapped point and a snapped surface point.

Run from the repository's root; it needs nothing beyond Python's own
modules. Each image is RGBA, anti-aliased by 4 x 4 supersampling."""

import math
import struct
import zlib


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        out.write(chunk(b"IEND", b""))


def supersampled(coverage_colour):
    """The pixel of a shape given as a function from a point (in pixels) to
    an RGBA colour of floats, averaged over 16 samples."""

    def pixel(x, y):
        total = [0.0, 0.0, 0.0, 0.0]
        for sy in range(4):
            for sx in range(4):
                r, g, b, a = coverage_colour(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4)
                total = [total[0] + r * a, total[1] + g * a, total[2] + b * a, total[3] + a]
        alpha = total[3] / 16
        if alpha == 0:
            return (0, 0, 0, 0)
        return tuple(round(c / total[3] * 255) for c in total[:3]) + (round(alpha * 255),)

    return pixel


def plane(px, py):
    # A faint fill with a grid of ten squares and a stronger border.
    size = 256
    step = size / 10
    border = min(px, py, size - px, size - py) < 3
    line = min(px % step, step - px % step, py % step, step - py % step) < 1
    if border:
        return (0.55, 0.62, 0.72, 0.75)
    if line:
        return (0.65, 0.72, 0.80, 0.45)
    return (0.80, 0.85, 0.92, 0.18)


def point_marker(px, py):
    # A filled disc with a white rim: a snapped corner.
    r = math.hypot(px - 12, py - 12)
    if r < 7:
        return (0.98, 0.62, 0.10, 1.0)
    if r < 9:
        return (1.0, 1.0, 1.0, 1.0)
    return (0, 0, 0, 0)


def surface_marker(px, py):
    # A ring with a centre dot: a snapped point of a surface.
    r = math.hypot(px - 12, py - 12)
    if r < 2.5:
        return (1.0, 1.0, 1.0, 1.0)
    if 6 < r < 8:
        return (0.25, 0.75, 0.95, 1.0)
    if 5 < r < 9:
        return (1.0, 1.0, 1.0, 0.9)
    return (0, 0, 0, 0)


write_png("resources/DMG/ModelingPlane.png", 256, 256, supersampled(plane))
write_png("resources/DMG/PointSnapResult.png", 24, 24, supersampled(point_marker))
write_png("resources/DMG/SurfaceSnapResult.png", 24, 24, supersampled(surface_marker))
