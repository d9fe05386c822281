#!/usr/bin/env python3
"""Draws the demo root's app symbols and writes them as "symbol" files into the bundles.

Run as: demo_symbols.py APPS_DIR. Each bundle listed below must already exist in APPS_DIR (the
copied bundle sources); its "symbol" file is written as "KSYM", width and height as unsigned
32-bit little-endian words, then the pixels row by row, four bytes each: red, green, blue and
straight alpha. Bundles not listed (music, photos) get no symbol and show their INFO colour.

Every shape is drawn from plain geometry here. A pixel is either opaque (alpha 255) or fully
transparent (alpha 0), never in between: the widget library reads a pixel's alpha byte as the kind
of pixel, and an edge pixel of alpha 128 would come out in the theme's text colour there. Edges are
smoothed by taking the colour that covers most of each pixel (4 x 4 samples) instead.
"""
import math
import struct
import sys

SAMPLES = 4  # per pixel side; the majority colour of the 16 samples wins


# Shapes: predicates over a point (x, y) in pixel units, (0, 0) the top-left corner of the image.
def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def rounded(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_in, r_out):
    return lambda x, y: r_in * r_in <= (x - cx) ** 2 + (y - cy) ** 2 <= r_out * r_out


def line(x0, y0, x1, y1, width):
    """A stroke with round ends."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2
    return inside


def polyline(points, width):
    return union(*[line(*points[i], *points[i + 1], width) for i in range(len(points) - 1)])


def polygon(points):
    """Even-odd fill of a closed polygon."""
    def inside(x, y):
        hit = False
        for i in range(len(points)):
            (ax, ay), (bx, by) = points[i], points[i - 1]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def both(a, b):
    return lambda x, y: a(x, y) and b(x, y)


def minus(shape, *holes):
    return lambda x, y: shape(x, y) and not any(h(x, y) for h in holes)


def colour(hex_rgb):
    v = int(hex_rgb.lstrip("#"), 16)
    return (v >> 16 & 255, v >> 8 & 255, v & 255)


def render(size, layers):
    """layers: (shape, "#rrggbb") pairs, later ones drawn over earlier ones."""
    pixels = bytearray()
    step = 1.0 / SAMPLES
    for py in range(size):
        for px in range(size):
            votes = {}
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x, y = px + (sx + 0.5) * step, py + (sy + 0.5) * step
                    top = None
                    for shape, fill in layers:
                        if shape(x, y):
                            top = fill
                    votes[top] = votes.get(top, 0) + 1
            # Ties go to a colour over the background, so that strokes of half a pixel stay.
            best = max(votes.items(), key=lambda kv: (kv[1], kv[0] is not None))[0]
            pixels += bytes(4) if best is None else bytes(colour(best)) + b"\xff"
    return pixels


def start_menu():
    tiles = [rounded(x, y, x + 11, y + 11, 2.5) for x in (4, 17) for y in (4, 17)]
    return [(union(*tiles[:3]), "#2b579a"), (tiles[3], "#5b9bd5")]


def folder():
    back = union(rounded(3, 6, 14, 12, 2), rounded(3, 9, 29, 26, 2.5))
    front = polygon([(3, 26), (6.5, 13), (31, 13), (27.5, 26)])
    return [(back, "#c98a1b"), (front, "#f2b84b")]


def globe():
    sea = circle(16, 16, 13)
    rim = ring(16, 16, 12, 13.5)
    meridian = lambda x, y: abs(((x - 16) / 6.5) ** 2 + ((y - 16) / 12.5) ** 2 - 1) < 0.14
    grid = union(rect(3, 15.2, 29, 16.8), rect(15.2, 3, 16.8, 29), rect(3, 9, 29, 10.4),
                 rect(3, 21.6, 29, 23), meridian)
    return [(sea, "#1e88e5"), (both(grid, sea), "#bbdefb"), (rim, "#0d47a1")]


def envelope():
    body = rounded(3, 7, 29, 25, 2)
    flap = polyline([(4.5, 8.5), (16, 17.5), (27.5, 8.5)], 2.2)
    folds = union(line(4.5, 23.5, 12.5, 16, 1.6), line(27.5, 23.5, 19.5, 16, 1.6))
    return [(body, "#d84315"), (rounded(5, 9, 27, 23, 1), "#fff3e0"), (union(flap, folds), "#d84315")]


def terminal():
    # A window frame light enough to stand out on a dark ground too, a dark screen inside.
    frame = rounded(2, 5, 30, 27, 3)
    screen = rounded(3.5, 9, 28.5, 25.5, 1.5)
    prompt = polyline([(7, 13), (12, 17), (7, 21)], 2.4)
    cursor = rect(14, 20, 22, 22.5)
    return [(frame, "#607d8b"), (screen, "#263238"), (union(prompt, cursor), "#69f0ae")]


def page():
    sheet = polygon([(6, 3), (20, 3), (26, 9), (26, 29), (6, 29)])
    corner = polygon([(20, 3), (20, 9), (26, 9)])
    text = union(*[rect(9, y, 23 if y < 22 else 17, y + 1.6) for y in (12, 16, 20, 24)])
    return [(sheet, "#ede7f6"), (corner, "#b39ddb"), (text, "#6a1b9a"),
            (polyline([(6, 3), (20, 3), (26, 9), (26, 29), (6, 29), (6, 3)], 1.4), "#6a1b9a")]


def calculator():
    # 16 x 16: a body, a display and a 3 x 3 pad of keys, one pixel apart.
    body = rounded(2, 1, 14, 15, 1.5)
    display = rect(4, 2.5, 12, 5)
    keys = union(*[rect(x, y, x + 2, y + 2) for x in (4, 7, 10) for y in (7, 10)])
    wide = rect(4, 12.5, 9, 13.5)
    equals = rect(10, 12.5, 12, 13.5)
    return [(body, "#546e7a"), (display, "#c5e1a5"), (union(keys, wide), "#eceff1"), (equals, "#ff9800")]


def gear():
    teeth = []
    for i in range(8):
        a = i * math.pi / 4
        c, s = math.cos(a), math.sin(a)
        teeth.append(polygon([(16 + c * 9 - s * 2.6, 16 + s * 9 + c * 2.6),
                              (16 + c * 14.5 - s * 2.2, 16 + s * 14.5 + c * 2.2),
                              (16 + c * 14.5 + s * 2.2, 16 + s * 14.5 - c * 2.2),
                              (16 + c * 9 + s * 2.6, 16 + s * 9 - c * 2.6)]))
    wheel = minus(union(circle(16, 16, 10.5), *teeth), circle(16, 16, 4.5))
    return [(wheel, "#607d8b")]


def question():
    disc = circle(16, 16, 13.5)
    hook = union(minus(ring(16, 12.5, 3, 5.6), rect(10, 12.5, 16, 17)), rect(14.7, 15.5, 17.3, 20))
    dot = circle(16, 23.5, 1.8)
    return [(disc, "#0288d1"), (union(hook, dot), "#ffffff")]


def clock():
    face = circle(16, 16, 13.5)
    rim = ring(16, 16, 11.8, 13.5)
    ticks = union(*[line(16 + 9.5 * math.cos(i * math.pi / 2), 16 + 9.5 * math.sin(i * math.pi / 2),
                         16 + 11 * math.cos(i * math.pi / 2), 16 + 11 * math.sin(i * math.pi / 2), 1.6)
                    for i in range(4)])
    hands = union(line(16, 16, 16, 7.5, 2.2), line(16, 16, 22, 19.5, 2.2))
    return [(face, "#e0f2f1"), (rim, "#00897b"), (union(ticks, hands), "#004d40")]


def package_down():
    box = rect(5, 15, 27, 29)
    lid = polygon([(3, 15), (29, 15), (27, 11), (5, 11)])
    shaft = rect(14.3, 2, 17.7, 12)
    head = polygon([(10, 10), (22, 10), (16, 17)])
    return [(lid, "#8d6e63"), (box, "#5d4037"), (rect(14.3, 15, 17.7, 29), "#a1887f"),
            (union(shaft, head), "#43a047")]


def bag():
    body = polygon([(6, 11), (26, 11), (28, 29), (4, 29)])
    handle = minus(ring(16, 11, 4.2, 6), rect(0, 11, 32, 32))
    return [(body, "#2e7d32"), (handle, "#1b5e20"), (circle(11.5, 15, 1.3), "#a5d6a7"),
            (circle(20.5, 15, 1.3), "#a5d6a7")]


def chart():
    window = rounded(3, 4, 29, 28, 2.5)
    inside = rect(5, 8, 27, 26)
    bars = union(rect(7.5, 19, 10.5, 24), rect(12.5, 14, 15.5, 24), rect(17.5, 17, 20.5, 24),
                 rect(22.5, 11, 25.5, 24))
    return [(window, "#455a64"), (inside, "#eceff1"), (bars, "#26a69a")]


def drive():
    case = rounded(3, 9, 29, 23, 2.5)
    slot = rect(6, 14, 20, 15.6)
    led = circle(24.5, 18.5, 1.8)
    return [(case, "#37474f"), (rounded(4.5, 10.5, 27.5, 21.5, 1.5), "#78909c"), (slot, "#263238"),
            (led, "#76ff03")]


def shop():
    front = rect(5, 13, 27, 29)
    door = rect(18, 18, 24, 29)
    window = rect(8, 18, 15, 24)
    stripes = [rect(3 + 26 / 6 * i, 6, 3 + 26 / 6 * (i + 1), 13) for i in range(6)]
    scallops = [circle(3 + 26 / 6 * (i + 0.5), 13, 26 / 12) for i in range(6)]
    awning_a = union(*[union(stripes[i], scallops[i]) for i in range(0, 6, 2)])
    awning_b = union(*[union(stripes[i], scallops[i]) for i in range(1, 6, 2)])
    return [(front, "#fff8e1"), (window, "#81d4fa"), (door, "#8d6e63"), (awning_a, "#f9a825"),
            (awning_b, "#ffffff")]


def floppy():
    disk = polygon([(4, 4), (24, 4), (28, 8), (28, 28), (4, 28)])
    shutter = rect(9, 4, 22, 12)
    hole = rect(17, 5.5, 20, 10.5)
    label = rounded(8, 16, 24, 28, 1)
    return [(disk, "#795548"), (shutter, "#bcaaa4"), (hole, "#795548"), (label, "#fafafa"),
            (union(rect(10, 19, 22, 20.5), rect(10, 23, 19, 24.5)), "#a1887f")]


# Bundle directory, side in pixels, drawing. The calculator's 16 x 16 keeps a small record in use.
SYMBOLS = [
    ("launcher.kpa", 32, start_menu),
    ("files.kpa", 32, folder),
    ("browser.kpa", 32, globe),
    ("mail.kpa", 32, envelope),
    ("terminal.kpa", 32, terminal),
    ("editor.kpa", 32, page),
    ("calc.kpa", 16, calculator),
    ("settings.kpa", 32, gear),
    ("help.kpa", 32, question),
    ("clock.kpa", 32, clock),
    ("installer.kpa", 32, package_down),
    ("store.kpa", 32, bag),
    ("taskmgr.kpa", 32, chart),
    ("diskctl.kpa", 32, drive),
    ("storefront.kpa", 32, shop),
    ("legacy.kpa", 32, floppy),
]


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: demo_symbols.py APPS_DIR")
    apps = sys.argv[1]
    for bundle, size, draw in SYMBOLS:
        data = b"KSYM" + struct.pack("<II", size, size) + render(size, draw())
        try:
            with open(f"{apps}/{bundle}/symbol", "wb") as f:
                f.write(data)
        except OSError as e:
            sys.exit(f"demo_symbols.py: {bundle}: {e.strerror}")


if __name__ == "__main__":
    main()
