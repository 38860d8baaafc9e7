#!/usr/bin/python3
"""Converts the binned shoreline and border files of Debian's gmt-gshhg
packages into the program's coastline files.

    make_coastlines.py shore SOURCE.nc OUT.xmp [--max-points N] [--decimals D]
    make_coastlines.py border SOURCE.nc OUT.dat [--decimals D]

shore writes the "XX" format, one point a line with CR LF line ends:
    <lat>XX<lon><kind><segment>\r\n
kind by level: 'A' shoreline and lake, 'C' island in a lake and pond (the
painting draws them dark green and brown, so that the coast stands apart
from the blue national borders and the blue weather layers); segment is a
letter that changes from one line to the next. Antarctica is drawn along
its ice front (the grounding line, level 6, is left out so that the coast
is not drawn twice).

border writes the tab format of the national borders (level 1): each line
opened by a "#" line, then "<lon>\t<lat>\r\n" for each point (the program
keeps one data line in 21).

--max-points simplifies the lines (Douglas-Peucker, the least significant
points dropped first, line ends always kept) until no more than N points
remain; the high set needs it to fit the program's store.

Source layout (netCDF, read with Debian's python3-netcdf4): bins of
Bin_size_in_minutes, from 90 N southwards row by row, each row from 0 E
eastwards (N_bins_in_360_longitude_range per row); per bin the first segment
and the number of segments; per segment the first point and, for shorelines,
Embedded_npts_levels_exit_entry_for_a_segment (points = value >> 9,
level = (value >> 6) & 7), for borders N_points_for_a_segment and
Hierarchial_level_of_a_segment; per point the longitude and latitude from
the bin's south-west corner as unsigned 16-bit fractions of the bin size.

A line that crosses a bin edge is cut there into one segment per bin; the
pieces are joined again where one ends at the point the next begins, so
each coast is one line and a short piece in a bin corner is not drawn as a
closed ring.

Every line is then cut where it crosses 180 degrees: the piece west of the
date line ends on 180 E and the piece east of it starts at the same
latitude on 180 W, so no two consecutive points of a line lie more than 180
degrees of longitude apart (the program would join them across the whole
map) and the pieces still meet. A ring cut so is written as pieces that
begin and end on the date line.
"""

import argparse
import sys
from collections import defaultdict

import numpy as np
import netCDF4

FULL = 65535            # a bin's side in point units
SEGMENT_CODES = "abcdefghijklmnopqrstuvwxyz"
SHORE_KINDS = {1: "A", 2: "A", 3: "C", 4: "C"}


def read_segments(path, border):
    """The segments of the file: level and the global integer coordinates of
    their points (x eastwards from 0 E, y northwards from 90 S, in units of
    bin size / 65535), in bin order."""
    data = netCDF4.Dataset(path)
    data.set_auto_maskandscale(False)

    def var(name):
        return np.asarray(data[name][:])

    bin_minutes = int(var("Bin_size_in_minutes")[0])
    per_row = int(var("N_bins_in_360_longitude_range")[0])
    rows = int(var("N_bins_in_180_degree_latitude_range")[0])
    first_segment = var("Id_of_first_segment_in_a_bin").astype(np.int64)
    segments_in_bin = var("N_segments_in_a_bin").astype(np.int64)
    first_point = var("Id_of_first_point_in_a_segment").astype(np.int64)
    if border:
        points = var("N_points_for_a_segment").astype(np.int64)
        levels = var("Hierarchial_level_of_a_segment").astype(np.int64)
    else:
        info = var("Embedded_npts_levels_exit_entry_for_a_segment").astype(np.int64)
        points = info >> 9
        levels = (info >> 6) & 7
    dx = var("Relative_longitude_from_SW_corner_of_bin").astype(np.int64) & 0xFFFF
    dy = var("Relative_latitude_from_SW_corner_of_bin").astype(np.int64) & 0xFFFF
    data.close()

    segments = []
    for b in range(len(first_segment)):
        row, col = divmod(b, per_row)
        x0 = col * FULL
        y0 = (rows - 1 - row) * FULL
        for s in range(first_segment[b], first_segment[b] + segments_in_bin[b]):
            p, n = first_point[s], points[s]
            segments.append((int(levels[s]), x0 + dx[p:p + n], y0 + dy[p:p + n]))
    return bin_minutes / 60.0, per_row * FULL, segments


def join_segments(segments, width):
    """Chains of segments of one level where one ends where the next begins.
    Returns lists of (x, y) arrays, in the order of each chain's first piece."""
    def key(level, x, y):
        return (level, int(x) % width, int(y))

    starts = defaultdict(list)
    for i, (level, x, y) in enumerate(segments):
        if len(x) and (x[0] % width, y[0]) != (x[-1] % width, y[-1]):
            starts[key(level, x[0], y[0])].append(i)
    successor = {}
    has_predecessor = set()
    for i, (level, x, y) in enumerate(segments):
        if not len(x) or (x[0] % width, y[0]) == (x[-1] % width, y[-1]):
            continue
        for j in starts.get(key(level, x[-1], y[-1]), ()):
            if j != i and j not in has_predecessor:
                successor[i] = j
                has_predecessor.add(j)
                break

    used = set()
    chains = []

    def follow(i):
        chain = []
        while i is not None and i not in used:
            used.add(i)
            chain.append(i)
            i = successor.get(i)
        return chain

    for i in range(len(segments)):
        if i not in has_predecessor and i not in used:
            chains.append(follow(i))
    for i in range(len(segments)):  # rings made only of pieces
        if i not in used:
            chains.append(follow(i))
    chains.sort(key=lambda c: c[0])

    lines = []
    for chain in chains:
        xs, ys = [], []
        for k, i in enumerate(chain):
            _, x, y = segments[i]
            if k:  # the first point repeats the end of the piece before
                x, y = x[1:], y[1:]
            xs.append(x)
            ys.append(y)
        x = np.concatenate(xs)
        y = np.concatenate(ys)
        if len(x) >= 2:
            lines.append((segments[chain[0]][0], x, y))
    return lines


def significance(lines, unit):
    """For every point of every line the Douglas-Peucker tolerance below which
    it is kept (line ends: infinity). All lines are worked at once, level by
    level of the subdivision, with numpy."""
    total = sum(len(x) for _, x, _ in lines)
    px = np.concatenate([x for _, x, _ in lines]).astype(np.float64)
    py = np.concatenate([y for _, _, y in lines]).astype(np.float64)
    # A degree of longitude shrinks with the cosine of the latitude.
    px = px * np.cos(np.radians(py * unit - 90.0))
    weight = np.full(total, np.inf)
    first, last = [], []
    at = 0
    for _, x, _ in lines:
        first.append(at)
        last.append(at + len(x) - 1)
        at += len(x)
    first = np.array(first, dtype=np.int64)
    last = np.array(last, dtype=np.int64)
    cap = np.full(len(first), np.inf)
    while len(first):
        inner = last - first - 1
        keep = inner > 0
        first, last, cap, inner = first[keep], last[keep], cap[keep], inner[keep]
        if not len(first):
            break
        owner = np.repeat(np.arange(len(first)), inner)
        offsets = np.arange(inner.sum()) - np.repeat(np.cumsum(inner) - inner, inner)
        idx = first[owner] + 1 + offsets
        ax, ay = px[first][owner], py[first][owner]
        bx, by = px[last][owner], py[last][owner]
        vx, vy = bx - ax, by - ay
        length2 = vx * vx + vy * vy
        t = np.where(length2 > 0, ((px[idx] - ax) * vx + (py[idx] - ay) * vy) /
                     np.where(length2 > 0, length2, 1), 0.0)
        t = np.clip(t, 0.0, 1.0)
        dist = np.hypot(px[idx] - (ax + t * vx), py[idx] - (ay + t * vy))
        starts = np.cumsum(inner) - inner
        best = np.maximum.reduceat(dist, starts)
        is_best = dist == best[owner]
        # The first point of each range at its maximum.
        pick = np.flatnonzero(is_best)
        pick = pick[np.concatenate(([True], owner[pick][1:] != owner[pick][:-1]))]
        split = idx[pick]
        value = np.minimum(best, cap)
        weight[split] = value
        first, last, cap = (np.concatenate((first, split)), np.concatenate((split, last)),
                            np.concatenate((value, value)))
    return weight


def simplify(lines, max_points, unit):
    total = sum(len(x) for _, x, _ in lines)
    if max_points is None or total <= max_points:
        return lines
    weight = significance(lines, unit)
    threshold = np.sort(weight)[::-1][max_points - 1]
    keep = weight > threshold
    # Ties at the threshold: take them in order until the budget is met.
    room = max_points - int(keep.sum())
    ties = np.flatnonzero(weight == threshold)
    keep[ties[:max(room, 0)]] = True
    out = []
    at = 0
    for level, x, y in lines:
        k = keep[at:at + len(x)]
        at += len(x)
        if k.sum() >= 2:
            out.append((level, x[k], y[k]))
    return out


def number(value, decimals):
    text = "%.*f" % (decimals, value)
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def degrees(lines, unit, decimals):
    """The lines as (level, lat, lon) in degrees, longitude in -180..180,
    rounded to the decimals written, so that what is cut at the date line
    below is what the file holds."""
    out = []
    for level, x, y in lines:
        lon = x * unit
        lon = np.where(lon > 180.0, lon - 360.0, lon)
        out.append((level, np.round(y * unit - 90.0, decimals), np.round(lon, decimals)))
    return out


def cut_at_date_line(lat, lon, decimals):
    """The pieces (lists of (lat, lon)) of one line cut where it crosses 180
    degrees. The piece before a crossing ends on the date line on its own
    side and the next one starts at the same latitude on the other side; a
    point already on the date line serves as that end. A closed line whose
    first and last pieces meet at its start is joined there into one piece."""
    crossings = np.flatnonzero(np.abs(np.diff(lon)) > 180.0)
    points = list(zip(lat.tolist(), lon.tolist()))
    if not len(crossings):
        return [points]
    pieces = []
    piece = points[:1]
    for i in range(1, len(points)):
        a, b = points[i - 1], points[i]
        if abs(b[1] - a[1]) > 180.0:
            side = 180.0 if a[1] > 0 else -180.0  # the side a lies on
            if a[1] == side:
                at = a[0]
            elif b[1] == -side:
                at = b[0]
            else:
                # b counted on a's side of the date line.
                b_lon = b[1] + 2 * side
                t = (side - a[1]) / (b_lon - a[1])
                at = round(a[0] + t * (b[0] - a[0]), decimals)
            if piece[-1] != (at, side):
                piece.append((at, side))
            pieces.append(piece)
            piece = [(at, -side)]
        if piece[-1] != b:
            piece.append(b)
    pieces.append(piece)
    if points[0] == points[-1] and len(pieces) > 1:
        pieces[0] = pieces.pop() + pieces[0][1:]
    return [p for p in pieces if len(p) >= 2]


def cut_lines(lines, decimals):
    out = []
    for level, lat, lon in lines:
        for piece in cut_at_date_line(lat, lon, decimals):
            out.append((level, piece))
    return out


def write_shore(lines, path, decimals):
    out = []
    count = 0
    for n, (level, points) in enumerate(lines):
        kind = SHORE_KINDS[level]
        code = SEGMENT_CODES[n % len(SEGMENT_CODES)]
        tail = kind + code + "\r\n"
        out.extend(number(a, decimals) + "XX" + number(o, decimals) + tail for a, o in points)
        count += len(points)
    with open(path, "w", newline="") as f:
        f.write("".join(out))
    return count


def write_border(lines, path, decimals):
    out = []
    count = 0
    for level, points in lines:
        out.append("#\r\n")
        out.extend(number(o, decimals) + "\t" + number(a, decimals) + "\r\n" for a, o in points)
        count += len(points)
    with open(path, "w", newline="") as f:
        f.write("".join(out))
    return count


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("what", choices=("shore", "border"))
    parser.add_argument("source")
    parser.add_argument("out")
    parser.add_argument("--max-points", type=int)
    parser.add_argument("--decimals", type=int, default=4)
    args = parser.parse_args()

    border = args.what == "border"
    bin_degrees, width, segments = read_segments(args.source, border)
    if border:
        segments = [s for s in segments if s[0] == 1]
    else:
        segments = [s for s in segments if s[0] in SHORE_KINDS]
    lines = join_segments(segments, width)
    unit = bin_degrees / FULL
    lines = simplify(lines, args.max_points, unit)
    lines = cut_lines(degrees(lines, unit, args.decimals), args.decimals)
    if border:
        count = write_border(lines, args.out, args.decimals)
    else:
        count = write_shore(lines, args.out, args.decimals)
    print("%s: %d points in %d lines" % (args.out, count, len(lines)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
