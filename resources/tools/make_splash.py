#!/usr/bin/python3
"""Draws the splash picture and the program's desktop icon.

    make_splash.py COAST.xmp SPLASH.png ICON.png [--font-dir DIR]

The splash shows the world's coastlines from a converted coastline file
("XX" format, see make_coastlines.py) on a chart-blue sheet with a graticule,
and the program's name. The icon is a wind barb on a round blue chart.
Uses Debian's python3-pil and the DejaVu fonts (fonts-dejavu-core).
"""

import argparse
import math
import sys

from PIL import Image, ImageDraw, ImageFont

WIDTH, HEIGHT = 560, 340
SEA_TOP = (12, 40, 84)
SEA_BOTTOM = (24, 92, 150)
COAST = (196, 232, 246)
GRID = (70, 120, 170)
WHITE = (255, 255, 255)


def read_lines(path):
    """The coastline as lists of (lat, lon), one list per line code run."""
    lines, current, last_code = [], [], None
    with open(path, "rb") as f:
        for raw in f.read().split(b"\n"):
            cr = raw.find(b"\r")
            if cr < 2 or b"XX" not in raw:
                continue
            code = raw[cr - 2:cr]
            lat_text, lon_text = raw[:cr - 2].split(b"XX", 1)
            point = (float(lat_text), float(lon_text))
            if code != last_code and current:
                lines.append(current)
                current = []
            current.append(point)
            last_code = code
    if current:
        lines.append(current)
    return lines


def gradient(size, top, bottom):
    image = Image.new("RGB", size)
    draw = ImageDraw.Draw(image)
    for y in range(size[1]):
        t = y / max(1, size[1] - 1)
        draw.line([(0, y), (size[0], y)],
                  fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)))
    return image


def splash(coast_path, out_path, fonts):
    scale = 2  # drawn at twice the size and reduced, for smooth lines
    w, h = WIDTH * scale, HEIGHT * scale
    image = gradient((w, h), SEA_TOP, SEA_BOTTOM)
    draw = ImageDraw.Draw(image)

    # The chart: longitudes -180..180 across, latitudes 80 S..84 N.
    left, right, top, bottom = 0, w, int(h * 0.02), int(h * 0.98)

    def xy(lat, lon):
        return (left + (lon + 180.0) / 360.0 * (right - left),
                top + (84.0 - lat) / 164.0 * (bottom - top))

    for lon in range(-180, 181, 30):
        draw.line([xy(84, lon), xy(-80, lon)], fill=GRID, width=1)
    for lat in range(-60, 84, 30):
        draw.line([xy(lat, -180), xy(lat, 180)], fill=GRID, width=1)
    for line in read_lines(coast_path):
        points = [xy(lat, lon) for lat, lon in line]
        run = [points[0]]
        for a, b in zip(points, points[1:]):
            if abs(a[0] - b[0]) > w / 4:  # the line crosses 180 degrees
                if len(run) > 1:
                    draw.line(run, fill=COAST, width=scale)
                run = []
            run.append(b)
        if len(run) > 1:
            draw.line(run, fill=COAST, width=scale)

    # A band for the name.
    band = Image.new("RGBA", (w, int(h * 0.34)), (8, 24, 52, 200))
    image.paste(band, (0, int(h * 0.58)), band)
    title = ImageFont.truetype(fonts + "/DejaVuSans-Bold.ttf", 46 * scale)
    sub = ImageFont.truetype(fonts + "/DejaVuSans.ttf", 15 * scale)
    draw = ImageDraw.Draw(image)
    x0 = 28 * scale
    draw.text((x0 + 2 * scale, int(h * 0.60) + 2 * scale), "Isovane", font=title, fill=(0, 0, 0))
    draw.text((x0, int(h * 0.60)), "Isovane", font=title, fill=WHITE)
    draw.text((x0 + 3 * scale, int(h * 0.80)),
              "Weather integrator \u00b7 Vessel tracker", font=sub, fill=COAST)
    barb(draw, (w - 70 * scale, int(h * 0.75)), 42 * scale, 225, WHITE, 3 * scale)
    image.resize((WIDTH, HEIGHT), Image.LANCZOS).save(out_path, optimize=True)


def barb(draw, tip, length, toward, colour, width):
    """A wind barb: the staff points into the wind, with one pennant and two
    feathers at its outer end."""
    a = math.radians(toward)
    dx, dy = math.sin(a), -math.cos(a)
    end = (tip[0] + dx * length, tip[1] + dy * length)
    draw.line([tip, end], fill=colour, width=width)
    nx, ny = -dy, dx  # feathers on one side of the staff
    feather = length * 0.45
    step = length * 0.16
    pennant_base = (end[0] - dx * step, end[1] - dy * step)
    draw.polygon([end, pennant_base,
                  (end[0] + nx * feather, end[1] + ny * feather)], fill=colour)
    for k in (1.6, 2.6):
        at = (end[0] - dx * step * k, end[1] - dy * step * k)
        draw.line([at, (at[0] + nx * feather + dx * step * 0.6,
                        at[1] + ny * feather + dy * step * 0.6)], fill=colour, width=width)
    r = width * 1.5
    draw.ellipse([tip[0] - r, tip[1] - r, tip[0] + r, tip[1] + r], fill=colour)


def icon(out_path):
    scale = 4
    size = 64 * scale
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    disc = gradient((size, size), SEA_BOTTOM, SEA_TOP).convert("RGBA")
    mask = Image.new("L", (size, size), 0)
    ImageDraw.Draw(mask).ellipse([2 * scale, 2 * scale, size - 2 * scale, size - 2 * scale],
                                 fill=255)
    image.paste(disc, (0, 0), mask)
    draw = ImageDraw.Draw(image)
    for k in (0.33, 0.66):
        draw.line([(2 * scale, size * k), (size - 2 * scale, size * k)], fill=GRID, width=scale)
        draw.line([(size * k, 2 * scale), (size * k, size - 2 * scale)], fill=GRID, width=scale)
    barb(draw, (size * 0.36, size * 0.66), size * 0.52, 40, WHITE, 4 * scale)
    image.resize((64, 64), Image.LANCZOS).save(out_path, optimize=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("coast")
    parser.add_argument("splash")
    parser.add_argument("icon")
    parser.add_argument("--font-dir", default="/usr/share/fonts/truetype/dejavu")
    args = parser.parse_args()
    splash(args.coast, args.splash, args.font_dir)
    icon(args.icon)
    return 0


if __name__ == "__main__":
    sys.exit(main())
