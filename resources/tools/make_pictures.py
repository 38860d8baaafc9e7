#!/usr/bin/env python3
"""Draws the pictures compiled into the program and writes their C++ sources.

    python3 resources/tools/make_pictures.py [--sheet contact.png]

Writes resources/ToolbarPictures.cpp (20 RGBA PNG files) and
resources/NumberedPictures.cpp (40 numbered menu pictures: raw RGB bytes,
and three XPM pictures). Standard library only: the shapes are rasterised
at four times the size and averaged down, which smooths their edges, and
the PNG files are put together with zlib and struct.

--sheet also writes one PNG with every picture enlarged, for a quick look.
"""

import argparse
import math
import os
import struct
import zlib

SIZE = 32          # every picture is 32 x 32
SS = 4             # samples per pixel along each axis
HI = SIZE * SS
MASK = (212, 208, 200)
MASKED = (4, 7, 8, 13, 39)
XPM_COLOURS = {10: 22, 17: 12, 34: 23}
# Menu pictures without a mask sit on this light tile.
TILE = (246, 246, 241)

# Colours used across the pictures.
INK = (38, 46, 62)
PAPER = (252, 252, 247)
PAPER_SHADE = (208, 214, 226)
FOLDER = (246, 196, 72)
FOLDER_DARK = (204, 146, 40)
BLUE = (40, 104, 204)
BLUE_DARK = (22, 60, 140)
SKY = (150, 200, 240)
GREEN = (56, 166, 76)
GREEN_DARK = (26, 104, 42)
RED = (212, 44, 40)
ORANGE = (240, 140, 30)
YELLOW = (250, 220, 50)
GREY = (150, 156, 168)
GREY_LIGHT = (214, 218, 226)
BROWN = (120, 80, 44)
WHITE = (255, 255, 255)


# ---------------------------------------------------------------- canvas

class Canvas:
    """A supersampled RGBA canvas in picture units (0..32, y down)."""

    def __init__(self, background=None):
        n = HI * HI
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(n)]
        if background is not None:
            self.rect(0, 0, SIZE, SIZE, background)

    def fill(self, bbox, inside, colour, alpha=1.0):
        x0, y0, x1, y1 = bbox
        i0 = max(0, int(math.floor(x0 * SS)))
        i1 = min(HI, int(math.ceil(x1 * SS)) + 1)
        j0 = max(0, int(math.floor(y0 * SS)))
        j1 = min(HI, int(math.ceil(y1 * SS)) + 1)
        shade = colour if callable(colour) else None
        for j in range(j0, j1):
            y = (j + 0.5) / SS
            row = j * HI
            for i in range(i0, i1):
                x = (i + 0.5) / SS
                if not inside(x, y):
                    continue
                c = shade(x, y) if shade else colour
                p = self.px[row + i]
                k = 1.0 - alpha
                p[0] = c[0] * alpha + p[0] * k
                p[1] = c[1] * alpha + p[1] * k
                p[2] = c[2] * alpha + p[2] * k
                p[3] = alpha + p[3] * k

    # Shapes -------------------------------------------------------------

    def rect(self, x0, y0, x1, y1, colour, alpha=1.0, radius=0.0):
        if radius <= 0:
            inside = lambda x, y: x0 <= x < x1 and y0 <= y < y1
        else:
            def inside(x, y):
                if not (x0 <= x < x1 and y0 <= y < y1):
                    return False
                cx = min(max(x, x0 + radius), x1 - radius)
                cy = min(max(y, y0 + radius), y1 - radius)
                return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
        self.fill((x0, y0, x1, y1), inside, colour, alpha)

    def ellipse(self, cx, cy, rx, ry, colour, alpha=1.0):
        inside = lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0
        self.fill((cx - rx, cy - ry, cx + rx, cy + ry), inside, colour, alpha)

    def circle(self, cx, cy, r, colour, alpha=1.0):
        self.ellipse(cx, cy, r, r, colour, alpha)

    def arc(self, cx, cy, r, width, colour, start=0.0, end=360.0, alpha=1.0):
        """A ring of the given width; angles in degrees, clockwise from east."""
        lo, hi = r - width / 2, r + width / 2
        full = (end - start) >= 360.0

        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            if d < lo or d > hi:
                return False
            if full:
                return True
            a = math.degrees(math.atan2(y - cy, x - cx)) % 360.0
            return (a - start) % 360.0 <= (end - start)
        self.fill((cx - hi, cy - hi, cx + hi, cy + hi), inside, colour, alpha)

    def polygon(self, points, colour, alpha=1.0, outline=None, width=1.2):
        edges = list(zip(points, points[1:] + points[:1]))

        def inside(x, y):
            odd = False
            for (ax, ay), (bx, by) in edges:
                if (ay > y) != (by > y):
                    if x < ax + (y - ay) * (bx - ax) / (by - ay):
                        odd = not odd
            return odd
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.fill((min(xs), min(ys), max(xs), max(ys)), inside, colour, alpha)
        if outline is not None:
            self.lines(points + points[:1], outline, width)

    def lines(self, points, colour, width=1.2, alpha=1.0):
        """A polyline with round ends and joins."""
        segs = list(zip(points, points[1:]))
        h2 = (width / 2) ** 2

        def inside(x, y):
            for (ax, ay), (bx, by) in segs:
                dx, dy = bx - ax, by - ay
                ll = dx * dx + dy * dy
                t = 0.0 if ll == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll))
                ex, ey = ax + t * dx - x, ay + t * dy - y
                if ex * ex + ey * ey <= h2:
                    return True
            return False
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        w = width / 2
        self.fill((min(xs) - w, min(ys) - w, max(xs) + w, max(ys) + w), inside, colour, alpha)

    def hole(self, cx, cy, r):
        """Clears a disc back to nothing, so the ground shows through."""
        for j in range(max(0, int((cy - r) * SS)), min(HI, int((cy + r) * SS) + 1)):
            for i in range(max(0, int((cx - r) * SS)), min(HI, int((cx + r) * SS) + 1)):
                if ((i + 0.5) / SS - cx) ** 2 + ((j + 0.5) / SS - cy) ** 2 <= r * r:
                    self.px[j * HI + i] = [0.0, 0.0, 0.0, 0.0]

    def line(self, x0, y0, x1, y1, colour, width=1.2, alpha=1.0):
        self.lines([(x0, y0), (x1, y1)], colour, width, alpha)

    # Result ---------------------------------------------------------------

    def rgba(self, mirror=False):
        """Averages the samples down to 32 x 32 straight (not premultiplied) RGBA floats."""
        out = []
        n = SS * SS
        for y in range(SIZE):
            row = []
            for x in range(SIZE):
                r = g = b = a = 0.0
                for j in range(SS):
                    base = (y * SS + j) * HI + x * SS
                    for i in range(SS):
                        p = self.px[base + i]
                        r += p[0]
                        g += p[1]
                        b += p[2]
                        a += p[3]
                a /= n
                if a > 0:
                    row.append((r / n / a, g / n / a, b / n / a, a))
                else:
                    row.append((0.0, 0.0, 0.0, 0.0))
            if mirror:
                row.reverse()
            out.append(row)
        return out


def mix(c0, c1, t):
    t = max(0.0, min(1.0, t))
    return tuple(a + (b - a) * t for a, b in zip(c0, c1))


def ramp(stops, t):
    """Colour at t (0..1) along evenly spaced colour stops."""
    t = max(0.0, min(1.0, t)) * (len(stops) - 1)
    k = min(int(t), len(stops) - 2)
    return mix(stops[k], stops[k + 1], t - k)


RAINBOW = [(30, 60, 200), (30, 170, 220), (60, 190, 70), (250, 220, 40), (225, 50, 35)]


# ------------------------------------------------------- shared motifs

def sheet(c, x0, y0, x1, y1, fold=6):
    c.polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)], PAPER,
              outline=INK)
    c.polygon([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], PAPER_SHADE,
              outline=INK)


def sparkle(c, cx, cy, r):
    k = r * 0.3
    pts = [(cx, cy - r), (cx + k, cy - k), (cx + r, cy), (cx + k, cy + k),
           (cx, cy + r), (cx - k, cy + k), (cx - r, cy), (cx - k, cy - k)]
    c.polygon(pts, YELLOW, outline=ORANGE, width=0.8)


def folder(c):
    c.polygon([(3, 8), (11, 8), (13, 11), (27, 11), (27, 27), (3, 27)], FOLDER_DARK,
              outline=INK)
    c.rect(7, 6, 24, 20, PAPER)
    c.lines([(7, 20), (7, 6), (24, 6), (24, 20)], INK, 0.9)
    for y in (9.5, 12.5, 15.5):
        c.line(10, y, 21, y, GREY, 1.0)
    c.polygon([(3, 27), (8, 15), (30, 15), (26, 27)], FOLDER, outline=INK)


def crosshair(c, cx, cy, r, colour, dot=RED):
    c.circle(cx, cy, r, WHITE, alpha=0.55)
    c.arc(cx, cy, r, 2.2, colour)
    c.line(cx, cy - r - 4, cx, cy - r + 3.5, colour, 2.0)
    c.line(cx, cy + r - 3.5, cx, cy + r + 4, colour, 2.0)
    c.line(cx - r - 4, cy, cx - r + 3.5, cy, colour, 2.0)
    c.line(cx + r - 3.5, cy, cx + r + 4, cy, colour, 2.0)
    c.circle(cx, cy, 2.8, dot)


def ship(c):
    c.rect(10, 12.5, 20, 19, WHITE)
    c.lines([(10, 19), (10, 12.5), (20, 12.5), (20, 19)], INK, 1.0)
    c.rect(12, 8.5, 18, 12.5, WHITE)
    c.lines([(12, 12.5), (12, 8.5), (18, 8.5), (18, 12.5)], INK, 1.0)
    for x in (12, 15, 18):
        c.rect(x - 0.2, 14.5, x + 1.6, 16.3, BLUE_DARK)
    c.rect(21, 11, 24.5, 19, RED)
    c.rect(21, 11, 24.5, 12.6, INK)
    c.polygon([(2.5, 19), (29.5, 19), (25, 26), (7, 26)], BLUE_DARK, outline=INK, width=1.0)
    c.line(6, 21.5, 26.5, 21.5, WHITE, 1.0)
    c.line(15, 8.5, 15, 4.5, INK, 1.2)


def waves(c, y, colour, width=1.6, x0=1.5, x1=30.5, amp=1.2, period=6.0):
    pts = []
    x = x0
    while x <= x1 + 1e-6:
        pts.append((x, y + amp * math.sin((x - x0) / period * 2 * math.pi)))
        x += 0.5
    c.lines(pts, colour, width)


def arrow(c, pointing_left, fill, edge):
    pts = [(3, 16), (15, 5), (15, 11), (29, 11), (29, 21), (15, 21), (15, 27)]
    if not pointing_left:
        pts = [(32 - x, y) for x, y in pts]
    c.polygon(pts, fill, outline=edge, width=1.3)


def magnifier(c, cx, cy, r, sign):
    c.line(cx + r * 0.72, cy + r * 0.72, cx + r * 1.75, cy + r * 1.75, BROWN, 4.6)
    c.circle(cx, cy, r, SKY, alpha=0.75)
    c.arc(cx, cy, r, 2.6, INK)
    k = r * 0.52
    if sign in "+-":
        c.line(cx - k, cy, cx + k, cy, INK, 2.3)
    if sign == "+":
        c.line(cx, cy - k, cx, cy + k, INK, 2.3)


def printer(c):
    c.rect(9, 3, 23, 14, PAPER)
    c.lines([(9, 14), (9, 3), (23, 3), (23, 14)], INK, 1.0)
    c.rect(3, 12, 29, 24.5, GREY, radius=2.5)
    c.rect(3, 12, 29, 15, GREY_LIGHT, radius=1.5)
    c.lines([(5.5, 12), (26.5, 12), (29, 14.5), (29, 22), (26.5, 24.5), (5.5, 24.5), (3, 22),
             (3, 14.5), (5.5, 12)], INK, 1.1)
    c.rect(8, 19.5, 24, 21.5, INK)
    c.rect(9, 20.5, 23, 29.5, PAPER)
    c.lines([(9, 20.5), (9, 29.5), (23, 29.5), (23, 20.5)], INK, 1.0)
    for y in (23.5, 26.3):
        c.line(11, y, 21, y, BLUE, 1.0)
    c.circle(25.5, 17, 1.3, GREEN)


def envelope(c, x0=3, y0=8, x1=29, y1=25, paper=(255, 248, 220)):
    c.rect(x0, y0, x1, y1, paper)
    mx = (x0 + x1) / 2
    c.lines([(x0, y1), (mx - 3, y0 + (y1 - y0) * 0.5)], INK, 1.0)
    c.lines([(x1, y1), (mx + 3, y0 + (y1 - y0) * 0.5)], INK, 1.0)
    c.polygon([(x0, y0), (x1, y0), (mx, y0 + (y1 - y0) * 0.62)], (246, 232, 190),
              outline=INK, width=1.1)
    c.lines([(x0, y0), (x1, y0), (x1, y1), (x0, y1), (x0, y0)], INK, 1.3)


def info(c, cx, cy, r):
    c.circle(cx, cy, r, lambda x, y: mix((80, 150, 235), BLUE_DARK, (y - cy + r) / (2 * r)))
    c.arc(cx, cy, r - 0.5, 1.2, BLUE_DARK)
    s = r / 13.0
    c.circle(cx, cy - 6.5 * s, 2.3 * s, WHITE)
    c.rect(cx - 2 * s, cy - 3 * s, cx + 2 * s, cy + 7.5 * s, WHITE)
    c.rect(cx - 3.5 * s, cy + 6 * s, cx + 3.5 * s, cy + 8.3 * s, WHITE)
    c.rect(cx - 3.5 * s, cy - 3 * s, cx, cy - 1 * s, WHITE)


def wind_barb(c, base, tip, colour, width=2.0):
    """A wind barb: station dot at base, a pennant, a full and a half feather
    at the far end of the staff, on its right-hand side."""
    bx, by = base
    tx, ty = tip
    ln = math.hypot(tx - bx, ty - by)
    ux, uy = (tx - bx) / ln, (ty - by) / ln
    nx, ny = -uy, ux
    fx, fy = nx * 0.94 + ux * 0.34, ny * 0.94 + uy * 0.34
    feather = ln * 0.5
    c.line(bx, by, tx, ty, colour, width)
    step = ln * 0.17
    c.polygon([(tx, ty), (tx + fx * feather, ty + fy * feather),
               (tx - ux * 1.5 * step, ty - uy * 1.5 * step)], colour, outline=colour, width=width * 0.5)
    for back, length in ((2.4 * step, feather), (3.4 * step, feather * 0.55)):
        px, py = tx - ux * back, ty - uy * back
        c.line(px, py, px + fx * length, py + fy * length, colour, width)
    c.circle(bx, by, width * 1.35, colour)


def closed_curve(cx, cy, rx, ry, wobble, lobes=3, phase=0.0):
    pts = []
    for k in range(73):
        t = 2 * math.pi * k / 72
        f = 1.0 + wobble * math.sin(lobes * t + phase)
        pts.append((cx + rx * f * math.cos(t), cy + ry * f * math.sin(t)))
    return pts


def block_3d(c):
    """A slab of terrain seen from the left, with an arrow showing the view."""
    c.polygon([(3, 16), (15, 21), (15, 29), (3, 24)], (150, 104, 60), outline=INK, width=1.0)
    c.polygon([(15, 21), (29, 14), (29, 22), (15, 29)], (96, 64, 36), outline=INK, width=1.0)
    top = [(3, 16), (17, 9), (29, 14), (15, 21)]
    c.polygon(top, lambda x, y: mix((90, 190, 90), (40, 120, 190), (x - 3) / 26),
              outline=INK, width=1.0)
    c.polygon([(9, 15), (14, 8.5), (19, 14.5)], (176, 140, 86), outline=INK, width=0.9)
    c.polygon([(12.4, 10.7), (14, 8.5), (15.6, 10.6)], WHITE)
    c.polygon([(1.5, 6), (6.5, 2), (6.5, 4.5), (11, 4.5), (11, 7.5), (6.5, 7.5), (6.5, 10)],
              RED, outline=(120, 20, 20), width=0.8)


# -------------------------------------------------------- toolbar pictures

def tb_new(c):
    sheet(c, 6, 3, 26, 29)
    for k in range(1, 4):
        c.line(6.8, 3 + k * 6.5, 25.2, 3 + k * 6.5, (160, 200, 235), 0.8)
        c.line(6 + k * 5, 3.8 if k < 3 else 9.4, 6 + k * 5, 28.2, (160, 200, 235), 0.8)
    sparkle(c, 24, 24, 6.5)


def tb_open(c):
    folder(c)


def tb_show_hide(c):
    c.rect(5, 3, 27, 29, PAPER, radius=2)
    c.lines([(7, 3), (25, 3), (27, 5), (27, 27), (25, 29), (7, 29), (5, 27), (5, 5), (7, 3)],
            INK, 1.2)
    for k, colour in enumerate(((40, 80, 210), (50, 180, 210), (70, 180, 70),
                                (245, 205, 40), (220, 60, 40))):
        y = 5.5 + k * 4.6
        c.rect(8, y, 13.5, y + 3.6, colour)
        c.lines([(8, y), (13.5, y), (13.5, y + 3.6), (8, y + 3.6), (8, y)], INK, 0.6)
        c.line(16, y + 1.8, 24 - (k % 2) * 3, y + 1.8, (90, 96, 110), 1.3)


def tb_location(c):
    crosshair(c, 16, 16, 10, INK)


def tb_vessel_traffic(c):
    ship(c)
    c.arc(15, 4.5, 3.2, 1.2, GREEN, 300, 60)
    c.arc(15, 4.5, 3.2, 1.2, GREEN, 120, 240)
    c.arc(15, 4.5, 6.0, 1.2, GREEN, 305, 55)
    c.arc(15, 4.5, 6.0, 1.2, GREEN, 125, 235)
    waves(c, 28.5, BLUE, 1.6)


def tb_depth(c):
    shades = [(186, 224, 246), (120, 184, 232), (60, 128, 208), (26, 70, 156)]
    rings = [(16, 17, 14.5, 12.5, 0.10), (16.8, 17.8, 10.5, 9, 0.12),
             (17.5, 18.5, 6.8, 5.8, 0.14), (18, 19, 3.2, 2.7, 0.1)]
    for (cx, cy, rx, ry, w), colour in zip(rings, shades):
        pts = closed_curve(cx, cy, rx, ry, w, 3, 0.7)
        c.polygon(pts[:-1], colour)
        c.lines(pts, BLUE_DARK, 0.8)


def tb_td(c):
    block_3d(c)


def tb_vector_data(c):
    wind_barb(c, (8, 28), (13, 4), BLUE_DARK, 2.2)


def tb_contours(c):
    for rx, ry, colour in ((13.5, 11.5, (60, 70, 200)), (9.5, 8, (110, 60, 190)),
                           (5.5, 4.6, (190, 50, 120))):
        c.lines(closed_curve(16, 16, rx, ry, 0.09, 3, 0.4), colour, 1.7)
    c.circle(16, 16, 1.6, (190, 50, 120))


def tb_color_gradiants(c):
    c.rect(3, 5, 29, 27, lambda x, y: ramp(RAINBOW, (x - 3) / 26 * 0.8 + (27 - y) / 22 * 0.2),
           radius=2.5)
    c.lines([(5.5, 5), (26.5, 5), (29, 7.5), (29, 24.5), (26.5, 27), (5.5, 27), (3, 24.5),
             (3, 7.5), (5.5, 5)], INK, 1.2)


def tb_layers(c):
    for cy, colour in ((22, (40, 110, 210)), (16, (60, 180, 90)), (10, (246, 170, 40))):
        c.polygon([(3, cy), (16, cy - 6.5), (29, cy), (16, cy + 6.5)], colour, outline=INK,
                  width=1.1)


def tb_email(c):
    envelope(c)


def tb_backwards(c):
    arrow(c, True, (70, 176, 80), GREEN_DARK)


def tb_forwards(c):
    arrow(c, False, (70, 176, 80), GREEN_DARK)


def tb_play_pause(c):
    c.polygon([(3, 6), (3, 26), (17.5, 16)], (70, 176, 80), outline=GREEN_DARK, width=1.2)
    for x in (20, 25.5):
        c.rect(x, 6, x + 3.8, 26, BLUE, radius=0.8)
        c.lines([(x, 6), (x + 3.8, 6), (x + 3.8, 26), (x, 26), (x, 6)], BLUE_DARK, 0.9)


def tb_zoom_in(c):
    magnifier(c, 13, 13, 9, "+")


def tb_zoom_out(c):
    magnifier(c, 13, 13, 9, "-")


def tb_print(c):
    printer(c)


def tb_about(c):
    info(c, 16, 16, 13.5)


TOOLBAR = [
    ("new", tb_new, False),
    ("open", tb_open, False),
    ("show_hide", tb_show_hide, False),
    ("location", tb_location, False),
    ("vessel_traffic", tb_vessel_traffic, False),
    ("depth", tb_depth, False),
    ("td_left", tb_td, False),
    ("td_right", tb_td, True),     # the left view, mirrored
    ("vector_data", tb_vector_data, False),
    ("contours", tb_contours, False),
    ("color_gradiants", tb_color_gradiants, False),
    ("layers", tb_layers, False),
    ("emailI", tb_email, False),
    ("backwards", tb_backwards, False),
    ("forwards", tb_forwards, False),
    ("play_pause", tb_play_pause, False),
    ("zoom_in", tb_zoom_in, False),
    ("zoom_out", tb_zoom_out, False),
    ("print", tb_print, False),
    ("about", tb_about, False),
]


# ------------------------------------------------------- numbered pictures
# 5 Open, 7 Print Preview, 8 Print, 9 New, 10 Help index, 11 Previous record,
# 12 Position, 15 GRIB request, 19 Next record and 21 the About box are shown;
# the others are small distinct symbols.

def star_points(cx, cy, r_out, r_in, n=5, turn=-90.0):
    pts = []
    for k in range(2 * n):
        r = r_out if k % 2 == 0 else r_in
        a = math.radians(turn + 180.0 * k / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def regular(cx, cy, r, n, turn=-90.0):
    return [(cx + r * math.cos(math.radians(turn + 360.0 * k / n)),
             cy + r * math.sin(math.radians(turn + 360.0 * k / n))) for k in range(n)]


def n00(c): c.circle(16, 16, 11, RED); c.arc(16, 16, 11, 1.2, (120, 20, 20))
def n01(c): c.rect(6, 6, 26, 26, GREEN, radius=2); c.rect(10, 10, 22, 22, (150, 220, 150))
def n02(c): c.polygon([(16, 4), (29, 27), (3, 27)], BLUE, outline=BLUE_DARK)
def n03(c): c.polygon([(16, 3), (29, 16), (16, 29), (3, 16)], ORANGE, outline=BROWN)
def n04(c): c.polygon(star_points(16, 17, 13.5, 5.6), YELLOW, outline=ORANGE, width=1.3)
def n05(c): folder(c)
def n06(c): c.arc(16, 16, 9.5, 5, (140, 60, 180)); c.arc(16, 16, 9.5, 1, (80, 30, 110))


def n07(c):
    sheet(c, 4, 2, 22, 27, 5)
    for y in (9, 12.5, 16):
        c.line(7, y, 16, y, GREY, 1.0)
    magnifier(c, 18.5, 18.5, 6, "")


def n08(c): printer(c)


def n09(c):
    sheet(c, 6, 3, 26, 29)
    sparkle(c, 23.5, 23.5, 6.5)


def n10(c):
    # A blue book with a question mark: the help index.
    c.polygon([(5, 5), (25, 3), (27, 5), (27, 28), (7, 30), (5, 28)],
              lambda x, y: mix((70, 130, 220), (20, 50, 130), (x + y - 8) / 50), outline=INK)
    c.polygon([(7, 27), (27, 25), (27, 28), (7, 30)], PAPER, outline=INK, width=0.9)
    c.line(9, 5.5, 9, 28, (20, 40, 100), 1.0)
    c.arc(17, 11.5, 4.2, 2.6, YELLOW, 180, 450)
    c.line(17, 15.7, 17, 19, YELLOW, 2.6)
    c.circle(17, 22.5, 1.6, YELLOW)


def n11(c): arrow(c, True, BLUE, BLUE_DARK)


def n12(c):
    c.circle(16, 16, 12, lambda x, y: mix((120, 190, 240), (30, 90, 180), math.hypot(x - 12, y - 12) / 18))
    c.fill((4, 4, 28, 28), lambda x, y: abs(((x - 16) / 5.5) ** 2 + ((y - 16) / 12) ** 2 - 1) < 0.09
           and math.hypot(x - 16, y - 16) < 12, (230, 240, 250))
    c.line(4.5, 16, 27.5, 16, (230, 240, 250), 0.8)
    c.line(16, 4.5, 16, 27.5, (230, 240, 250), 0.8)
    c.arc(16, 16, 12, 1.2, BLUE_DARK)
    c.arc(19, 13, 4.5, 1.8, RED)
    c.line(19, 6, 19, 10, RED, 1.6)
    c.line(19, 16, 19, 20, RED, 1.6)
    c.line(12, 13, 16, 13, RED, 1.6)
    c.line(22, 13, 26, 13, RED, 1.6)
    c.circle(19, 13, 1.4, RED)


def n13(c):
    c.line(7, 7, 25, 25, RED, 5)
    c.line(25, 7, 7, 25, RED, 5)


def n14(c): c.polygon(regular(16, 16, 12, 6, 0), (40, 170, 170), outline=(20, 100, 100))


def n15(c):
    envelope(c, 2, 13, 24, 29)
    wind_barb(c, (24, 12), (25.5, 1.5), BLUE_DARK, 1.5)


def n16(c):
    c.circle(11.5, 12, 6, (230, 90, 150))
    c.circle(20.5, 12, 6, (230, 90, 150))
    c.polygon([(5.8, 14), (26.2, 14), (16, 27)], (230, 90, 150))


def n17(c):
    # A compass rose.
    c.circle(16, 16, 13.5, (240, 236, 220))
    c.arc(16, 16, 13.5, 1.2, INK)
    for k in range(4):
        a = math.radians(45 + 90 * k)
        c.polygon([(16 + 9 * math.cos(a), 16 + 9 * math.sin(a)),
                   (16 + 2.5 * math.cos(a + 1.2), 16 + 2.5 * math.sin(a + 1.2)),
                   (16, 16), (16 + 2.5 * math.cos(a - 1.2), 16 + 2.5 * math.sin(a - 1.2))], GREY)
    c.polygon([(16, 3), (19, 16), (16, 29), (13, 16)], BLUE_DARK)
    c.polygon([(3, 16), (16, 13), (29, 16), (16, 19)], BLUE_DARK)
    c.polygon([(16, 3), (19, 16), (13, 16)], RED)
    c.circle(16, 16, 1.8, YELLOW)


def n18(c):
    for k in range(12):
        a = math.radians(30 * k)
        c.line(16 + 8.5 * math.cos(a), 16 + 8.5 * math.sin(a),
               16 + 13 * math.cos(a), 16 + 13 * math.sin(a), ORANGE, 2)
    c.circle(16, 16, 7, YELLOW)


def n19(c): arrow(c, False, BLUE, BLUE_DARK)


def cloud(c, dx, dy, colour, edge):
    for cx, cy, r in ((11, 19, 5.5), (17, 15, 7), (23, 19, 5)):
        c.circle(cx + dx, cy + dy, r + 1.0, edge)
    c.rect(6 + dx, 19 + dy, 28 + dx, 25.5 + dy, edge, radius=3)
    for cx, cy, r in ((11, 19, 5.5), (17, 15, 7), (23, 19, 5)):
        c.circle(cx + dx, cy + dy, r, colour)
    c.rect(7 + dx, 19 + dy, 27 + dx, 24.5 + dy, colour, radius=2.5)


def n20(c): cloud(c, 0, 0, GREY_LIGHT, GREY)


def n21(c):
    # The About box: a yacht under sail.
    c.rect(0, 0, 32, 22, lambda x, y: mix((110, 170, 235), (205, 230, 250), y / 22))
    c.circle(25, 6, 3.5, (255, 236, 140))
    c.rect(0, 22, 32, 32, lambda x, y: mix((40, 110, 190), (16, 54, 120), (y - 22) / 10))
    waves(c, 26.5, (140, 190, 235), 0.9, 0, 32, 0.6, 4)
    c.line(15, 3, 15, 23, INK, 1.0)
    c.polygon([(15.5, 3), (15.5, 21), (26, 21)], WHITE, outline=INK, width=0.7)
    c.polygon([(14.5, 6), (14.5, 21), (7, 21)], (250, 246, 230), outline=INK, width=0.7)
    c.polygon([(6, 22), (27, 22), (24, 25), (9, 25)], RED, outline=INK, width=0.8)


def n22(c):
    # An anchor.
    c.arc(16, 6.5, 2.8, 1.8, BLUE_DARK)
    c.line(16, 9.5, 16, 27, BLUE_DARK, 2.4)
    c.line(10, 12.5, 22, 12.5, BLUE_DARK, 2.2)
    c.arc(16, 17, 10, 2.4, BLUE_DARK, 20, 160)
    c.polygon([(4.5, 20), (9, 18), (7.5, 23.5)], BLUE_DARK)
    c.polygon([(27.5, 20), (23, 18), (24.5, 23.5)], BLUE_DARK)


def n23(c):
    c.line(8, 3, 8, 29, BROWN, 2)
    c.polygon([(9, 4), (26, 9), (9, 15)], RED, outline=(120, 20, 20), width=0.8)


def n24(c):
    for y in (10, 16, 22):
        waves(c, y, BLUE, 2.0, 3, 29, 1.8, 8)


def n25(c):
    c.polygon([(2, 27), (12, 9), (18, 18), (22, 13), (30, 27)], (110, 150, 90), outline=GREEN_DARK)
    c.polygon([(9.8, 13), (12, 9), (14.2, 12.3)], WHITE)


def n26(c):
    c.arc(16, 16, 11, 3, ORANGE)
    c.arc(16, 16, 6, 3, ORANGE)
    c.circle(16, 16, 2, RED)


def n27(c):
    # A lighthouse.
    c.polygon([(12, 29), (13.5, 9), (18.5, 9), (20, 29)], WHITE, outline=INK, width=0.9)
    c.polygon([(12.6, 21), (13.1, 14), (18.9, 14), (19.4, 21)], RED)
    c.rect(13, 5, 19, 9, YELLOW)
    c.polygon([(12, 5), (16, 2), (20, 5)], INK)
    c.polygon([(19, 6), (30, 3), (30, 10)], YELLOW, alpha=0.6)


def n28(c):
    # A red can buoy.
    c.polygon([(10, 24), (13, 8), (19, 8), (22, 24)], RED, outline=(120, 20, 20))
    c.rect(11.5, 14, 20.5, 17, WHITE)
    waves(c, 26, BLUE, 1.8, 3, 29, 1.2, 7)


def n29(c):
    c.circle(16, 16, 12.5, WHITE)
    c.arc(16, 16, 12.5, 2, INK)
    for k in range(12):
        a = math.radians(30 * k)
        c.circle(16 + 10 * math.cos(a), 16 + 10 * math.sin(a), 0.8, INK)
    c.line(16, 16, 16, 8, INK, 1.8)
    c.line(16, 16, 22, 19, INK, 1.5)


def n30(c):
    c.rect(7, 3, 25, 6, BROWN)
    c.rect(7, 26, 25, 29, BROWN)
    c.polygon([(9, 6), (23, 6), (17, 16), (23, 26), (9, 26), (15, 16)], (230, 240, 250),
              outline=INK, width=1)
    c.polygon([(11.5, 25.5), (20.5, 25.5), (16, 20)], (230, 190, 90))


def n31(c): c.lines([(5, 16), (13, 24), (27, 8)], GREEN, 4.5)


def n32(c):
    c.rect(12, 4, 20, 28, RED)
    c.rect(4, 12, 28, 20, RED)


def n33(c):
    c.polygon([(19, 2), (8, 18), (15, 18), (12, 30), (24, 13), (17, 13)], YELLOW, outline=ORANGE)


def n34(c):
    # Sun behind a cloud: shaded enough for 23 colours.
    for k in range(8):
        a = math.radians(45 * k - 20)
        c.line(12 + 8 * math.cos(a), 11 + 8 * math.sin(a), 12 + 11.5 * math.cos(a),
               11 + 11.5 * math.sin(a), ORANGE, 1.8)
    c.circle(12, 11, 6.5, lambda x, y: mix((255, 240, 120), (245, 160, 30), math.hypot(x - 10, y - 9) / 8))
    for cx, cy, r in ((13, 21, 5.5), (19, 17, 7), (25, 21, 5)):
        c.circle(cx, cy, r + 1.0, GREY)
    c.rect(8, 21, 30, 27.5, GREY, radius=3)
    shade = lambda x, y: mix((252, 252, 255), (170, 180, 200), (y - 10) / 17)
    for cx, cy, r in ((13, 21, 5.5), (19, 17, 7), (25, 21, 5)):
        c.circle(cx, cy, r, shade)
    c.rect(9, 21, 29, 26.5, shade, radius=2.5)


def n35(c):
    c.circle(16, 20, 8, BLUE)
    c.polygon([(16, 3), (23, 17), (9, 17)], BLUE)
    c.ellipse(13, 20, 1.8, 3, (160, 210, 250))


def n36(c):
    c.rect(13, 3, 19, 23, WHITE, radius=3)
    c.lines([(13, 20), (13, 6), (14.5, 3.5), (17.5, 3.5), (19, 6), (19, 20)], INK, 1)
    c.circle(16, 24, 5, RED)
    c.rect(14.8, 10, 17.2, 22, RED)
    for y in (7, 10, 13, 16):
        c.line(19.5, y, 22, y, INK, 0.8)


def n37(c):
    c.arc(10, 16, 5.5, 3, (200, 160, 40))
    c.line(15.5, 16, 29, 16, (200, 160, 40), 3)
    c.line(25, 16, 25, 21, (200, 160, 40), 2.5)
    c.line(28.5, 16, 28.5, 20, (200, 160, 40), 2.5)


def n38(c):
    c.polygon([(22, 4), (28, 10), (11, 27), (5, 27), (5, 21)], (250, 200, 60), outline=INK, width=1)
    c.polygon([(5, 21), (11, 27), (5, 27)], (240, 210, 170), outline=INK, width=0.9)
    c.polygon([(22, 4), (28, 10), (25.5, 12.5), (19.5, 6.5)], (230, 120, 140), outline=INK, width=0.9)


def n39(c):
    # A gear wheel.
    teeth = []
    for k in range(8):
        a = 45 * k
        for da, r in ((-14, 10.5), (-9, 14), (9, 14), (14, 10.5)):
            t = math.radians(a + da)
            teeth.append((16 + r * math.cos(t), 16 + r * math.sin(t)))
    c.polygon(teeth, GREY, outline=INK, width=1)
    c.arc(16, 16, 4.3, 1, INK)
    c.hole(16, 16, 3.9)


NUMBERED = [n00, n01, n02, n03, n04, n05, n06, n07, n08, n09,
            n10, n11, n12, n13, n14, n15, n16, n17, n18, n19,
            n20, n21, n22, n23, n24, n25, n26, n27, n28, n29,
            n30, n31, n32, n33, n34, n35, n36, n37, n38, n39]


# ------------------------------------------------------------ conversion

def to_bytes(v):
    return max(0, min(255, int(round(v))))


def rgba8(img):
    out = []
    for row in img:
        r8 = []
        for r, g, b, a in row:
            a8 = to_bytes(a * 255)
            r8.append((to_bytes(r), to_bytes(g), to_bytes(b), a8) if a8 else (0, 0, 0, 0))
        out.append(r8)
    return out


def over(colour, background):
    r, g, b, a = colour
    return tuple(to_bytes(c * a + bg * (1 - a)) for c, bg in zip((r, g, b), background))


def not_mask(rgb):
    """Keeps a drawn pixel from landing exactly on the mask colour."""
    return (rgb[0], rgb[1], rgb[2] + 1) if rgb == MASK else rgb


def masked_rgb(img):
    """Pixels less than half covered become the mask colour; the rest keep their
    colour, softened at the edges towards a light grey."""
    out = []
    for row in img:
        for r, g, b, a in row:
            if a < 0.5:
                out.append(MASK)
            else:
                out.append(not_mask(over((r, g, b, a), (236, 234, 230))))
    return out


def tiled_rgb(img):
    return [not_mask(over(p, TILE)) for row in img for p in row]


def png(rgba):
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rgba)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def median_cut(pixels, count):
    """Reduces the colours to exactly count, each used by at least one pixel.
    Returns the palette and each pixel's palette index."""
    boxes = [list(range(len(pixels)))]

    def spread(box):
        best = (-1, 0)
        for ch in range(3):
            vals = [pixels[i][ch] for i in box]
            best = max(best, (max(vals) - min(vals), ch))
        return best

    while len(boxes) < count:
        ranked = sorted(((spread(b), k) for k, b in enumerate(boxes)), reverse=True)
        (width, ch), k = ranked[0]
        if width <= 0:
            raise ValueError("picture has fewer than %d colours" % count)
        box = sorted(boxes[k], key=lambda i: (pixels[i][ch], pixels[i]))
        mid = len(box) // 2
        # Never split between two pixels of the same colour.
        while mid < len(box) and pixels[box[mid]][ch] == pixels[box[mid - 1]][ch]:
            mid += 1
        if mid == len(box):
            mid = len(box) // 2
            while mid > 0 and pixels[box[mid]][ch] == pixels[box[mid - 1]][ch]:
                mid -= 1
        boxes[k:k + 1] = [box[:mid], box[mid:]]
    palette = []
    index = [0] * len(pixels)
    for k, box in enumerate(boxes):
        mean = tuple(to_bytes(sum(pixels[i][ch] for i in box) / len(box)) for ch in range(3))
        while mean in palette:
            mean = (mean[0], mean[1], (mean[2] + 1) % 256)
        palette.append(mean)
        for i in box:
            index[i] = k
    return palette, index


XPM_KEYS = ".XoO+@#$%&*=-;:>,<1234567890qwertyuiopasdfghjklzxcvbnm"


def xpm(img, colours):
    """XPM lines with the given number of colours: 'None' for the uncovered
    pixels plus colours - 1 drawn colours."""
    flat = [p for row in img for p in row]
    drawn = [i for i, p in enumerate(flat) if p[3] >= 0.5]
    pixels = [over(flat[i], WHITE) for i in drawn]
    palette, index = median_cut(pixels, colours - 1)
    keys = [" "] * len(flat)
    for n, i in enumerate(drawn):
        keys[i] = XPM_KEYS[index[n]]
    lines = ["%d %d %d 1" % (SIZE, SIZE, colours), "  c None"]
    lines += ["%s c #%02X%02X%02X" % (XPM_KEYS[k], *rgb) for k, rgb in enumerate(palette)]
    lines += ["".join(keys[y * SIZE:(y + 1) * SIZE]) for y in range(SIZE)]
    return lines


# ----------------------------------------------------------------- output

HEADER = ("// Generated by resources/tools/make_pictures.py; edit the script, not this file.\n"
          '#include "Pictures.h"\n')


def byte_lines(data, indent="    "):
    out = []
    for k in range(0, len(data), 16):
        out.append(indent + ", ".join("0x%02x" % v for v in data[k:k + 16]) + ",")
    return "\n".join(out)


def write_toolbar(path, images):
    parts = [HEADER]
    for name, img in images:
        data = png(img)
        parts.append("\nconst unsigned char %s_png[] = {\n%s\n};\n"
                     "const std::size_t %s_png_size = sizeof(%s_png);\n"
                     % (name, byte_lines(data), name, name))
    with open(path, "w") as f:
        f.write("".join(parts))


def write_numbered(path, rgb, xpms):
    parts = [HEADER, "\nnamespace {\n"]
    for k in range(len(NUMBERED)):
        if k in xpms:
            body = ",\n".join('    "%s"' % line for line in xpms[k])
            parts.append("\nconst char* const kPicture%02d[] = {\n%s,\n};\n" % (k, body))
        else:
            flat = bytes(v for px in rgb[k] for v in px)
            assert len(flat) == SIZE * SIZE * 3
            parts.append("\nconst unsigned char kPicture%02d[%d] = {\n%s\n};\n"
                         % (k, len(flat), byte_lines(flat)))
    ids = range(len(NUMBERED))
    parts.append("\nconst unsigned char* const kRgb[kNumberedPictureCount] = {\n%s\n};\n"
                 % "\n".join("    %s," % ("nullptr" if k in xpms else "kPicture%02d" % k)
                             for k in ids))
    parts.append("\nconst char* const* const kXpm[kNumberedPictureCount] = {\n%s\n};\n"
                 % "\n".join("    %s," % ("kPicture%02d" % k if k in xpms else "nullptr")
                             for k in ids))
    parts.append("\nconst bool kMasked[kNumberedPictureCount] = {\n%s\n};\n"
                 % "\n".join("    %s,  // %d" % ("true" if k in MASKED else "false", k)
                             for k in ids))
    parts.append("\nbool InRange(int index) { return index >= 0 && index < kNumberedPictureCount; }\n"
                 "\n}  // namespace\n")
    parts.append("""
const unsigned char* NumberedPictureRgb(int index) {
  return InRange(index) ? kRgb[index] : nullptr;
}

const char* const* NumberedPictureXpm(int index) {
  return InRange(index) ? kXpm[index] : nullptr;
}

bool NumberedPictureHasMask(int index) {
  return InRange(index) && kMasked[index];
}
""")
    with open(path, "w") as f:
        f.write("".join(parts))


def write_sheet(path, toolbar, numbered):
    """All pictures enlarged three times on a checked background: toolbar
    pictures in the first rows, then the numbered ones."""
    scale, cell, cols = 3, 104, 10
    tiles = [img for _, img in toolbar] + numbered
    rows = (len(toolbar) + cols - 1) // cols + (len(numbered) + cols - 1) // cols
    w, h = cols * cell, rows * cell
    canvas = [[(200, 200, 200, 255) if ((x // 8) + (y // 8)) % 2 else (235, 235, 235, 255)
               for x in range(w)] for y in range(h)]
    for k, img in enumerate(tiles):
        slot = k if k < len(toolbar) else (len(toolbar) + cols - 1) // cols * cols + k - len(toolbar)
        ox, oy = (slot % cols) * cell + 4, (slot // cols) * cell + 4
        for y in range(SIZE):
            for x in range(SIZE):
                p = img[y][x]
                for dy in range(scale):
                    for dx in range(scale):
                        bg = canvas[oy + y * scale + dy][ox + x * scale + dx]
                        a = p[3] / 255.0
                        canvas[oy + y * scale + dy][ox + x * scale + dx] = tuple(
                            to_bytes(p[c] * a + bg[c] * (1 - a)) for c in range(3)) + (255,)
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in canvas)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sheet", help="also write a contact sheet PNG here")
    parser.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                        help="folder for the C++ sources (default: resources/)")
    args = parser.parse_args()

    toolbar = []
    for name, draw, mirror in TOOLBAR:
        c = Canvas()
        draw(c)
        toolbar.append((name, rgba8(c.rgba(mirror))))

    rgb, xpms, previews = {}, {}, []
    for k, draw in enumerate(NUMBERED):
        c = Canvas()
        draw(c)
        img = c.rgba()
        if k in XPM_COLOURS:
            xpms[k] = xpm(img, XPM_COLOURS[k])
            table = {}
            for line in xpms[k][2:2 + XPM_COLOURS[k] - 1]:
                v = line[4:]
                table[line[0]] = (int(v[1:3], 16), int(v[3:5], 16), int(v[5:7], 16), 255)
            table[" "] = (0, 0, 0, 0)
            previews.append([[table[ch] for ch in row] for row in xpms[k][1 + XPM_COLOURS[k]:]])
        else:
            rgb[k] = masked_rgb(img) if k in MASKED else tiled_rgb(img)
            previews.append([[rgb[k][y * SIZE + x] + ((0,) if k in MASKED and rgb[k][y * SIZE + x] == MASK
                                                      else (255,)) for x in range(SIZE)]
                             for y in range(SIZE)])

    write_toolbar(os.path.join(args.out, "ToolbarPictures.cpp"), toolbar)
    write_numbered(os.path.join(args.out, "NumberedPictures.cpp"), rgb, xpms)
    if args.sheet:
        write_sheet(args.sheet, toolbar, previews)


if __name__ == "__main__":
    main()
