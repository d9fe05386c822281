#!/usr/bin/env python3
"""Builds the demo root's icon font, /lib/icons.ttf, from outlines drawn here.

Run as: demo_icon_font.py OUT.ttf (Debian's python3 with python3-fonttools). The font holds
three glyphs at private-use code points: U+E0AC power, U+E0AB an open eye (a secret shown),
U+E0AA the eye struck through (a secret masked). Each glyph lies in the em square above the
baseline and advances one em, so that a glyph drawn at pixel size s stays in the s x s box that
stands on the baseline from the pen onward. Glyph 0 is empty: a code point the font lacks draws
nothing rather than a box beside an icon.

The contours are polygons fine enough that no edge strays half a unit from its curve. Outer
contours run clockwise and holes counter-clockwise, and apart from a hole inside its contour no two
contours overlap, so the glyphs read the same under either fill rule. The head table's dates are
fixed, so every build writes the same bytes.
"""
import math
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.misc.timeTools import timestampFromString
from fontTools.pens.ttGlyphPen import TTGlyphPen

# Outlines are drawn on a grid of 1000 units to the em and scaled to the font's 2048 units: a power
# of two, so that the font set's integer scale of an advance (units x size x 65536 / units per em)
# gives exactly one em at every pixel size, where 1000 would give one 64th of a pixel less.
GRID = 1000
EM = 2048
STEPS_PER_TURN = 96  # arc points per full circle; a radius of 400 grid units strays 0.2 units
DATE = timestampFromString("Thu Jan  1 00:00:00 2026")

GLYPHS = [  # glyph name, code point
    ("power", 0xE0AC),
    ("eye", 0xE0AB),
    ("eye.masked", 0xE0AA),
]


def arc(cx, cy, r, a0, a1):
    """Points from angle a0 to a1 (degrees, counter-clockwise when a1 > a0), both ends included."""
    n = max(1, math.ceil(abs(a1 - a0) / 360 * STEPS_PER_TURN))
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


def quad(p0, c, p1, steps=32):
    """A quadratic curve as points, p0 left out (the previous piece ends there)."""
    out = []
    for i in range(1, steps + 1):
        t = i / steps
        out.append(((1 - t) ** 2 * p0[0] + 2 * t * (1 - t) * c[0] + t * t * p1[0],
                    (1 - t) ** 2 * p0[1] + 2 * t * (1 - t) * c[1] + t * t * p1[1]))
    return out


def area(points):
    return sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1])) / 2


def turned(points, clockwise):
    """The contour in the asked direction (y grows upward, as in the font)."""
    return points if (area(points) < 0) == clockwise else points[::-1]


def stadium(x0, y0, x1, y1, width):
    """A stroke from (x0, y0) to (x1, y1) with round ends."""
    a = math.degrees(math.atan2(y1 - y0, x1 - x0))
    return turned(arc(x1, y1, width / 2, a - 90, a + 90) + arc(x0, y0, width / 2, a + 90, a + 270), True)


def power():
    # An open ring, its gap at the top, with round ends; a bar rising through the gap.
    cx, cy, r_out, r_in, gap = 500, 430, 400, 310, 40
    mid, half = (r_out + r_in) / 2, (r_out - r_in) / 2
    start, end = 90 + gap, 90 - gap + 360  # counter-clockwise round the bottom
    ring = arc(cx, cy, r_out, start, end)
    ring += arc(cx + mid * math.cos(math.radians(end)), cy + mid * math.sin(math.radians(end)), half, end,
                end + 180)[1:-1]
    ring += arc(cx, cy, r_in, end, start)
    ring += arc(cx + mid * math.cos(math.radians(start)), cy + mid * math.sin(math.radians(start)), half,
                start + 180, start + 360)[1:-1]
    return [turned(ring, True), stadium(cx, 485, cx, 915, 2 * half)]


def lids():
    # Two quadratic curves meeting at the corners, and a hole of the same form inside.
    outer = [(60, 500)] + quad((60, 500), (500, 980), (940, 500)) + quad((940, 500), (500, 20), (60, 500))[:-1]
    hole = [(170, 500)] + quad((170, 500), (500, 820), (830, 500)) + quad((830, 500), (500, 180), (170, 500))[:-1]
    return [turned(outer, True), turned(hole, False)]


def eye():
    return lids() + [turned(arc(500, 500, 120, 0, 360)[:-1], True)]


def clip(points, nx, ny, d):
    """The part of a closed contour where nx * x + ny * y >= d (one half-plane, Sutherland-Hodgman).
    Holes clipped the same way keep their direction, so the pieces still subtract."""
    out = []
    for i, q in enumerate(points):
        p = points[i - 1]
        sp, sq = nx * p[0] + ny * p[1] - d, nx * q[0] + ny * q[1] - d
        if (sp >= 0) != (sq >= 0):
            t = sp / (sp - sq)
            out.append((p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])))
        if sq >= 0:
            out.append(q)
    return out if len(out) >= 3 and abs(area(out)) > 1 else None


def eye_masked():
    # The lids with a stroke from the lower left to the upper right and a clear band on both sides
    # of the stroke, so that the stroke does not melt into the lids at small sizes. No pupil: cut
    # by the band it leaves two slivers that read as dirt at 16 pixels.
    a, b = (150, 120), (850, 880)
    stroke, band = 80, 170
    length = math.hypot(b[0] - a[0], b[1] - a[1])
    nx, ny = -(b[1] - a[1]) / length, (b[0] - a[0]) / length  # the stroke's left normal
    centre = nx * a[0] + ny * a[1]
    pieces = []
    for contour in lids():
        for side in (1, -1):
            piece = clip(contour, side * nx, side * ny, side * centre + band / 2)
            if piece:
                pieces.append(piece)
    return pieces + [stadium(*a, *b, stroke)]


def glyph(contours):
    pen = TTGlyphPen(None)
    for contour in contours:
        pen.moveTo(tuple(round(v * EM / GRID) for v in contour[0]))
        for point in contour[1:]:
            pen.lineTo(tuple(round(v * EM / GRID) for v in point))
        pen.closePath()
    return pen.glyph()


def build(path):
    drawings = {"power": power(), "eye": eye(), "eye.masked": eye_masked()}
    fb = FontBuilder(EM, isTTF=True)
    fb.setupGlyphOrder([".notdef"] + [name for name, _ in GLYPHS])
    fb.setupCharacterMap({cp: name for name, cp in GLYPHS})
    fb.setupGlyf({".notdef": TTGlyphPen(None).glyph(), **{n: glyph(c) for n, c in drawings.items()}})
    glyf = fb.font["glyf"]
    fb.setupHorizontalMetrics({n: (EM, getattr(glyf[n], "xMin", 0)) for n in fb.font.getGlyphOrder()})
    fb.setupHorizontalHeader(ascent=EM, descent=0)
    fb.setupNameTable({"familyName": "Demo Icons", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=EM, sTypoDescender=0, sTypoLineGap=0, usWinAscent=EM, usWinDescent=0)
    fb.setupPost()
    head = fb.font["head"]
    head.created = head.modified = DATE
    fb.font.recalcTimestamp = False
    fb.save(path)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: demo_icon_font.py OUT.ttf")
    build(sys.argv[1])
