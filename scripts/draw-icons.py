#!/usr/bin/env python3
"""Draws the program's 16 x 16 pictures (image list and window icon) as PNG
files with alpha, using only the standard library, and the window icon in
the sizes a desktop menu asks for (hicolor/<N>x<N>/apps/) and, in the same
sizes, as the Windows program's icon (bresk5-configurator.ico).

Usage: draw-icons.py [output folder]   (default: resources/icons)
"""

import math
import os
import struct
import sys
import zlib

SIZE = 16
SAMPLES = 4  # samples per pixel side, for smooth edges


# --- shapes: each is a function (x, y) -> bool in pixel coordinates ---------

def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry, angle=0.0):
    c, s = math.cos(angle), math.sin(angle)

    def inside(x, y):
        dx, dy = x - cx, y - cy
        u, v = dx * c + dy * s, -dx * s + dy * c
        return (u / rx) ** 2 + (v / ry) ** 2 <= 1.0
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def segment(x0, y0, x1, y1, width):
    length2 = (x1 - x0) ** 2 + (y1 - y0) ** 2

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * (x1 - x0) + (y - y0) * (y1 - y0)) / length2))
        px, py = x0 + t * (x1 - x0), y0 + t * (y1 - y0)
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2
    return inside


def arc(cx, cy, r_in, r_out, start_deg, end_deg):
    """A ring sector; angles in degrees, counter-clockwise from the x axis
    with y pointing down (as on screen)."""
    def inside(x, y):
        d2 = (x - cx) ** 2 + (y - cy) ** 2
        if not r_in * r_in <= d2 <= r_out * r_out:
            return False
        a = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return (a - start_deg) % 360 <= (end_deg - start_deg) % 360
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, cut):
    return lambda x, y: shape(x, y) and not cut(x, y)


# --- rendering --------------------------------------------------------------

def render(layers, size=SIZE):
    """layers: list of (shape, (r, g, b)) painted in order, drawn in a 16 x 16
    space scaled to size x size pixels. Returns RGBA rows."""
    pixels = []
    scale = SIZE / size
    offsets = [(i + 0.5) / SAMPLES for i in range(SAMPLES)]
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied colour and coverage
            for oy in offsets:
                for ox in offsets:
                    x, y = (px + ox) * scale, (py + oy) * scale
                    colour = None
                    for shape, rgb in layers:
                        if shape(x, y):
                            colour = rgb
                    if colour is not None:
                        for k in range(3):
                            acc[k] += colour[k]
                        acc[3] += 1
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if acc[3]:
                rgb = [round(acc[k] / acc[3]) for k in range(3)]
            else:
                rgb = [0, 0, 0]
            row.append((*rgb, round(alpha * 255)))
        pixels.append(row)
    return pixels


def png_bytes(pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in pixels)
    header = struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# --- the pictures -----------------------------------------------------------

BLUE = (30, 80, 220)
DARK_BLUE = (20, 50, 150)
WHITE = (255, 255, 255)


def note():
    head = ellipse(5.5, 12.0, 3.0, 2.2, math.radians(-20))
    stem = rect(7.6, 2.0, 8.8, 12.0)
    flag = polygon([(8.8, 2.0), (13.0, 5.0), (13.0, 7.4), (8.8, 4.6)])
    return [(union(head, stem, flag), BLUE)]


def folder():
    back = union(rect(1.0, 3.0, 6.5, 5.0), rect(1.0, 4.0, 13.0, 13.5))
    front = polygon([(3.5, 7.0), (15.5, 7.0), (13.0, 13.5), (1.0, 13.5)])
    return [(back, (170, 120, 30)), (minus(back, rect(1.8, 4.8, 12.2, 12.7)), (120, 80, 20)),
            (front, (250, 205, 80))]


def plus():
    shape = union(rect(6.0, 2.0, 10.0, 14.0), rect(2.0, 6.0, 14.0, 10.0))
    inner = union(rect(7.0, 3.0, 9.0, 13.0), rect(3.0, 7.0, 13.0, 9.0))
    return [(shape, (20, 120, 30)), (inner, (60, 190, 70))]


def cross():
    outer = union(segment(3.5, 3.5, 12.5, 12.5, 3.6), segment(12.5, 3.5, 3.5, 12.5, 3.6))
    inner = union(segment(3.5, 3.5, 12.5, 12.5, 2.0), segment(12.5, 3.5, 3.5, 12.5, 2.0))
    return [(outer, (150, 20, 20)), (inner, (230, 50, 50))]


def refresh():
    upper = arc(8.0, 8.0, 4.0, 6.0, 25, 160)
    lower = arc(8.0, 8.0, 4.0, 6.0, 205, 340)
    # Arrowheads at the clockwise ends of both arcs.
    head_upper = polygon([(10.0, 6.0), (15.6, 6.0), (12.8, 9.8)])
    head_lower = polygon([(0.4, 10.0), (6.0, 10.0), (3.2, 6.2)])
    return [(union(upper, lower, head_upper, head_lower), BLUE)]


def info():
    disc = circle(8.0, 8.0, 7.2)
    letter = union(circle(8.0, 4.4, 1.3), rect(7.0, 6.6, 9.0, 12.6))
    return [(disc, BLUE), (minus(disc, circle(8.0, 8.0, 6.2)), DARK_BLUE), (letter, WHITE)]


def app():
    tile = union(rect(1.0, 2.0, 15.0, 14.0), rect(2.0, 1.0, 14.0, 15.0))
    speaker = polygon([(3.0, 6.0), (5.5, 6.0), (9.0, 3.0), (9.0, 13.0), (5.5, 10.0), (3.0, 10.0)])
    waves = union(arc(8.5, 8.0, 2.6, 3.6, 300, 60), arc(8.5, 8.0, 4.6, 5.6, 300, 60))
    return [(tile, (190, 30, 30)), (speaker, WHITE), (waves, WHITE)]


PICTURES = {
    "note.png": note,        # image list index 0
    "folder.png": folder,    # index 3
    "plus.png": plus,        # index 5
    "cross.png": cross,      # index 6
    "refresh.png": refresh,  # index 8
    "info.png": info,        # index 10
    "app.png": app,          # window icon
}


# The window icon for desktop menus, installed into the hicolor theme.
APP_ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


def ico_bytes(images):
    """An ICO file holding PNG images (read by Windows Vista and later)."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, data = b"", b""
    for size, png in images:
        side = size % 256  # 0 means 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(png), offset + len(data))
        data += png
    return header + entries + data


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "resources", "icons")
    os.makedirs(out, exist_ok=True)
    for name, draw in PICTURES.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(png_bytes(render(draw())))
    app_icons = [(size, png_bytes(render(app(), size))) for size in APP_ICON_SIZES]
    for size, png in app_icons:
        folder = os.path.join(out, "hicolor", f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "bresk5-configurator.png"), "wb") as f:
            f.write(png)
    with open(os.path.join(out, "bresk5-configurator.ico"), "wb") as f:
        f.write(ico_bytes(app_icons))


if __name__ == "__main__":
    main()
