#!/usr/bin/env python3
"""Draws the default theme's images: the window shadow, the start window's art, the caption and
toolbar buttons and the small icons. Only the standard library: shapes are described by signed
distance functions and shaded with analytic antialiasing, then written as PNG through zlib.

Icons and buttons are drawn at twice the size they are shown at, so that they stay sharp on a desktop
scaled to 200 %; at 100 % the kit scales them down.

    python3 resources/generate_images.py          # rewrites resources/themes/default/public/...
"""

import math
import os
import random
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
PUBLIC = os.path.join(HERE, "themes", "default", "public")

# The theme's palette (also in global.xml and the demo site's style).
NAVY = (0x0F, 0x16, 0x24)
ICON = (0xC9, 0xD2, 0xE3)
WHITE = (0xFF, 0xFF, 0xFF)
GOLD = (0xE8, 0xB0, 0x4A)
GOLD_HOT = (0xF2, 0xC4, 0x6B)
RED = (0xE0, 0x48, 0x4B)
RED_PUSHED = (0xC2, 0x3A, 0x3D)


# --- PNG ---------------------------------------------------------------------------------------------

def write_png(path, width, height, rows, alpha=True):
    """rows: list of bytearrays, RGBA (or RGB) per pixel."""
    channels = 4 if alpha else 3
    raw = bytearray()
    previous = bytearray(width * channels)
    for row in rows:
        # The "up" filter: each row as its difference from the row above, which suits smooth art.
        raw.append(2)
        raw.extend(bytes((row[i] - previous[i]) & 0xFF for i in range(len(row))))
        previous = row
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


class Canvas:
    """Straight-alpha RGBA floats, composited with "over"."""

    def __init__(self, width, height, fill=(0, 0, 0, 0.0)):
        self.w, self.h = width, height
        self.px = [[list(fill) for _ in range(width)] for _ in range(height)]

    def blend(self, x, y, color, a):
        if a <= 0:
            return
        p = self.px[y][x]
        out_a = a + p[3] * (1 - a)
        if out_a <= 0:
            return
        for i in range(3):
            p[i] = (color[i] * a + p[i] * p[3] * (1 - a)) / out_a
        p[3] = out_a

    def shade(self, sdf, color, opacity=1.0, box=None):
        """Fills where sdf(x, y) < 0, with one pixel of antialiasing at the edge."""
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                d = sdf(x + 0.5, y + 0.5)
                a = min(1.0, max(0.0, 0.5 - d))
                if a > 0:
                    self.blend(x, y, color, a * opacity)

    def save(self, path):
        rows = []
        for line in self.px:
            row = bytearray()
            for r, g, b, a in line:
                row.extend((clamp8(r), clamp8(g), clamp8(b), clamp8(a * 255)))
            rows.append(row)
        write_png(path, self.w, self.h, rows)


def clamp8(v):
    return max(0, min(255, int(round(v))))


# --- shapes ------------------------------------------------------------------------------------------

def segment(ax, ay, bx, by, half_width):
    def sdf(x, y):
        px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - dx * t, py - dy * t) - half_width
    return sdf


def union(*sdfs):
    return lambda x, y: min(f(x, y) for f in sdfs)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, half_width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - half_width


def rounded_rect(x0, y0, x1, y1, radius):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius
    def sdf(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius
    return sdf


def rect_outline(x0, y0, x1, y1, radius, half_width):
    inner = rounded_rect(x0, y0, x1, y1, radius)
    return lambda x, y: abs(inner(x, y)) - half_width


def arc(cx, cy, r, half_width, start_deg, end_deg):
    """A ring segment from start to end angle (degrees, clockwise from 3 o'clock, y down)."""
    def sdf(x, y):
        angle = math.degrees(math.atan2(y - cy, x - cx)) % 360
        span = (end_deg - start_deg) % 360
        if (angle - start_deg) % 360 <= span:
            return abs(math.hypot(x - cx, y - cy) - r) - half_width
        ends = [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))) for a in (start_deg, end_deg)]
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - half_width
    return sdf


def polygon(points):
    def sdf(x, y):
        d = min(segment(*points[i], *points[(i + 1) % len(points)], 0)(x, y) for i in range(len(points)))
        inside = False
        for i in range(len(points)):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % len(points)]
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
        return -d if inside else d
    return sdf


# --- the images --------------------------------------------------------------------------------------

def shadow():
    # 64 x 64 drawn with 30-pixel corners: the outer 14 pixels (the frame the kit reserves) fade out,
    # the rest lies under the window and only needs to be dark enough at the frame's inner edge.
    size, frame = 64, 14
    c = Canvas(size, size)
    body = rounded_rect(frame, frame, size - frame, size - frame, 3)
    for y in range(size):
        for x in range(size):
            d = body(x + 0.5, y + 0.5)
            a = 0.42 if d <= 0 else 0.42 * math.exp(-((d / 5.5) ** 2))
            c.blend(x, y, (0, 0, 0), a)
    c.save(os.path.join(PUBLIC, "bk", "bk_shadow.png"))


def start_art():
    # The start window's backdrop: a night sky over ranges of hills, a low moon, embers of light.
    w, h = 1000, 640
    rnd = random.Random(7)
    sky_top, sky_bottom = (0x0B, 0x10, 0x20), (0x2A, 0x18, 0x38)
    moon_x, moon_y = 790, 135

    def ridge(seed, base, amplitude, roughness):
        r = random.Random(seed)
        waves = [(r.uniform(0.6, 1.4) * (k + 1) * roughness, r.uniform(0, math.tau), amplitude / (k + 1) ** 1.2) for k in range(6)]
        return [base - sum(a * math.sin(x / w * f * math.tau / 4 + p) for f, p, a in waves) for x in range(w)]

    ridges = [
        (ridge(1, 405, 85, 2.6), (0x25, 0x1E, 0x40), (0x1B, 0x17, 0x30)),
        (ridge(2, 488, 55, 1.4), (0x19, 0x16, 0x2E), (0x13, 0x12, 0x24)),
        (ridge(3, 572, 30, 3.2), (0x10, 0x10, 0x1F), (0x0C, 0x0D, 0x18)),
    ]
    stars = {}
    for _ in range(420):
        x, y = rnd.randrange(w), rnd.randrange(int(h * 0.62))
        stars[(x, y)] = rnd.uniform(0.15, 0.9) * (1 - y / (h * 0.62)) ** 0.5

    rows = []
    for y in range(h):
        row = bytearray()
        t = y / (h - 1)
        for x in range(w):
            col = [sky_top[i] + (sky_bottom[i] - sky_top[i]) * t ** 1.3 for i in range(3)]
            # Moon glow, then the moon.
            dist = math.hypot(x - moon_x, y - moon_y)
            glow = 0.55 * math.exp(-dist / 120.0)
            col = [col[i] + (240, 200, 150)[i] * glow * 0.35 for i in range(3)]
            if dist < 34:
                edge = min(1.0, 34 - dist)
                col = [col[i] * (1 - edge) + (0xF6, 0xE7, 0xC8)[i] * edge for i in range(3)]
            s = stars.get((x, y))
            if s:
                col = [col[i] + (255 - col[i]) * s for i in range(3)]
            # Warm haze along the horizon.
            haze = math.exp(-abs(y - 470) / 70.0) * 0.35
            col = [col[i] + (0xE8, 0x8A, 0x4A)[i] * haze * 0.25 for i in range(3)]
            for line, top_color, bottom_color in ridges:
                d = y + 0.5 - line[x]
                if d > -0.5:
                    a = min(1.0, d + 0.5)
                    k = min(1.0, max(0.0, (y - line[x]) / 160))
                    land = [top_color[i] + (bottom_color[i] - top_color[i]) * k for i in range(3)]
                    col = [col[i] * (1 - a) + land[i] * a for i in range(3)]
            # A little noise breaks up banding in the dark gradients.
            n = rnd.uniform(-0.8, 0.8)
            row.extend(clamp8(v + n) for v in col)
        rows.append(row)
    # The embers: soft warm dots rising over the hills.
    for _ in range(60):
        ex, ey, er = rnd.uniform(0, w), rnd.uniform(380, 620), rnd.uniform(0.8, 2.2)
        strength = rnd.uniform(0.3, 0.8)
        for y in range(int(ey - 6), int(ey + 7)):
            for x in range(int(ex - 6), int(ex + 7)):
                if 0 <= x < w and 0 <= y < h:
                    a = strength * math.exp(-(math.hypot(x - ex, y - ey) / er) ** 2)
                    for i, v in enumerate((0xF2, 0xA6, 0x50)):
                        rows[y][x * 3 + i] = clamp8(rows[y][x * 3 + i] * (1 - a) + v * a)
    write_png(os.path.join(PUBLIC, "bk", "bk_start.png"), w, h, rows, alpha=False)


def caption_buttons():
    # 46 x 36 buttons drawn at 92 x 72. The glyph sits in the middle, 10 pixels wide at 1x.
    W, H, s = 92, 72, 2
    cx, cy = W / 2, H / 2
    lw = 0.55 * s  # half the stroke width: 1.1 px strokes at 1x
    glyphs = {
        "min": segment(cx - 10, cy, cx + 10, cy, lw),
        "max": rect_outline(cx - 10, cy - 10, cx + 10, cy + 10, 1.5, lw),
        "restore": union(rect_outline(cx - 10, cy - 6, cx + 6, cy + 10, 1.5, lw),
                         subtract(rect_outline(cx - 6, cy - 10, cx + 10, cy + 6, 1.5, lw),
                                  rounded_rect(cx - 10 - lw * 2, cy - 6 - lw * 2, cx + 6 + lw * 2, cy + 10 + lw * 2, 1.5))),
        "close": union(segment(cx - 10, cy - 10, cx + 10, cy + 10, lw), segment(cx - 10, cy + 10, cx + 10, cy - 10, lw)),
    }
    for name, glyph in glyphs.items():
        danger = name == "close"
        states = {
            "normal": (None, ICON),
            "hot": (RED if danger else (0xFF, 0xFF, 0xFF, 0.12), WHITE),
            "pushed": (RED_PUSHED if danger else (0xFF, 0xFF, 0xFF, 0.07), WHITE),
        }
        for state, (background, ink) in states.items():
            c = Canvas(W, H)
            if background:
                opacity = background[3] if len(background) == 4 else 1.0
                c.shade(lambda x, y: -1, background[:3], opacity)
            c.shade(glyph, ink)
            c.save(os.path.join(PUBLIC, "caption", f"{name}_{state}.png"))


def toolbar_buttons():
    # 28 x 24 buttons drawn at 56 x 48: back, forward, reload and the developer tools.
    W, H, s = 56, 48, 2
    cx, cy = W / 2, H / 2
    lw = 0.6 * s
    glyphs = {
        "back": union(segment(cx - 9, cy, cx + 9, cy, lw), segment(cx - 9, cy, cx - 2, cy - 7, lw),
                      segment(cx - 9, cy, cx - 2, cy + 7, lw)),
        "forward": union(segment(cx - 9, cy, cx + 9, cy, lw), segment(cx + 9, cy, cx + 2, cy - 7, lw),
                         segment(cx + 9, cy, cx + 2, cy + 7, lw)),
        "refresh": union(arc(cx, cy, 8.5, lw, 300, 240),
                         polygon([(cx + 3.2, cy - 12.8), (cx + 10.5, cy - 8.4), (cx + 3.4, cy - 3.6)])),
        "devtool": union(segment(cx - 6, cy - 7, cx - 12, cy, lw), segment(cx - 12, cy, cx - 6, cy + 7, lw),
                         segment(cx + 6, cy - 7, cx + 12, cy, lw), segment(cx + 12, cy, cx + 6, cy + 7, lw),
                         segment(cx + 2.5, cy - 9, cx - 2.5, cy + 9, lw)),
    }
    plate = rounded_rect(2, 2, W - 2, H - 2, 6)
    for name, glyph in glyphs.items():
        for state, (background, opacity, ink) in {
            "normal": (None, 0, ICON),
            "hot": (WHITE, 0.12, WHITE),
            "pushed": (WHITE, 0.06, GOLD),
        }.items():
            c = Canvas(W, H)
            if background:
                c.shade(plate, background, opacity)
            c.shade(glyph, ink)
            c.save(os.path.join(PUBLIC, "toolbar", f"{name}_{state}.png"))


def small_icons():
    # The toast's close button (16 x 16 at 32 x 32) and its info mark (20 x 20 at 40 x 40).
    for state, (ink, background) in {"normal": (ICON, None), "hot": (WHITE, (0xFF, 0xFF, 0xFF))}.items():
        c = Canvas(32, 32)
        if background:
            c.shade(circle(16, 16, 15), background, 0.14)
        c.shade(union(segment(10, 10, 22, 22, 1.2), segment(10, 22, 22, 10, 1.2)), ink)
        c.save(os.path.join(PUBLIC, "icon", f"toast_close_{state}.png"))

    c = Canvas(40, 40)
    c.shade(circle(20, 20, 18.5), GOLD)
    c.shade(union(circle(20, 12.5, 2.6), segment(20, 18.5, 20, 29, 2.2)), NAVY)
    c.save(os.path.join(PUBLIC, "icon", "info.png"))

    # The product's mark: a gold "V" inside a diamond, 20 x 20 at 40 x 40.
    c = Canvas(40, 40)
    c.shade(polygon([(20, 1.5), (38.5, 20), (20, 38.5), (1.5, 20)]), GOLD)
    c.shade(polygon([(20, 5), (35, 20), (20, 35), (5, 20)]), NAVY)
    c.shade(polygon([(11.5, 12), (16.5, 12), (20, 22.5), (23.5, 12), (28.5, 12), (21.8, 29.5), (18.2, 29.5)]), GOLD_HOT)
    c.save(os.path.join(PUBLIC, "icon", "logo.png"))


if __name__ == "__main__":
    shadow()
    caption_buttons()
    toolbar_buttons()
    small_icons()
    start_art()
