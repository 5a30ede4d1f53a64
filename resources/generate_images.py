#!/usr/bin/env python3
"""Draws the default theme's images: the window shadow, the start window's art, the caption and
toolbar buttons and the small icons. Only the standard library: shapes are described by signed
distance functions and shaded with analytic antialiasing, then written as PNG through zlib.

Every image is drawn twice from the same description, in skin pixels: NAME.png at its size in the
skin, and NAME@2x.png with twice as many pixels each way for desktops scaled to 200 %, where the kit
picks it. Edges stay one device pixel soft at either size, so neither is a blurred copy of the other.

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


# Each image at the skin's size and at twice that.
SCALES = (1, 2)


def scaled_name(path, scale):
    """name.png for 1, name@2x.png for 2: the names the kit looks for."""
    if scale == 1:
        return path
    stem, extension = os.path.splitext(path)
    return f"{stem}@{scale}x{extension}"


class Canvas:
    """Straight-alpha RGBA floats, composited with "over". Sizes and shapes are in skin pixels; the
    canvas holds `scale` device pixels for each of them."""

    def __init__(self, width, height, scale, fill=(0, 0, 0, 0.0)):
        self.scale = scale
        self.w, self.h = width * scale, height * scale
        self.px = [[list(fill) for _ in range(self.w)] for _ in range(self.h)]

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

    def shade(self, sdf, color, opacity=1.0):
        """Fills where sdf(x, y) < 0, with one device pixel of antialiasing at the edge."""
        s = self.scale
        for y in range(self.h):
            for x in range(self.w):
                d = sdf((x + 0.5) / s, (y + 0.5) / s) * s
                a = min(1.0, max(0.0, 0.5 - d))
                if a > 0:
                    self.blend(x, y, color, a * opacity)

    def save(self, path):
        path = scaled_name(path, self.scale)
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

def shadow(scale):
    # 64 x 64 drawn with 30-pixel corners: the outer 14 pixels (the frame the kit reserves) fade out,
    # the rest lies under the window and only needs to be dark enough at the frame's inner edge.
    size, frame = 64, 14
    c = Canvas(size, size, scale)
    body = rounded_rect(frame, frame, size - frame, size - frame, 3)
    for y in range(c.h):
        for x in range(c.w):
            d = body((x + 0.5) / scale, (y + 0.5) / scale)
            a = 0.42 if d <= 0 else 0.42 * math.exp(-((d / 5.5) ** 2))
            c.blend(x, y, (0, 0, 0), a)
    c.save(os.path.join(PUBLIC, "bk", "bk_shadow.png"))


def start_art(scale):
    # The start window's backdrop: a night sky over ranges of hills, a low moon, embers of light.
    # Stars, hills, the moon and the embers are placed in skin pixels, so both sizes show one scene;
    # only the grain that breaks up banding is made per device pixel.
    w, h = 1000, 640
    sky_top, sky_bottom = (0x0B, 0x10, 0x20), (0x2A, 0x18, 0x38)
    moon_x, moon_y, moon_r = 790, 135, 34

    def ridge(seed, base, amplitude, roughness):
        r = random.Random(seed)
        waves = [(r.uniform(0.6, 1.4) * (k + 1) * roughness, r.uniform(0, math.tau), amplitude / (k + 1) ** 1.2) for k in range(6)]
        return lambda x: base - sum(a * math.sin(x / w * f * math.tau / 4 + p) for f, p, a in waves)

    ridges = [
        (ridge(1, 405, 85, 2.6), (0x25, 0x1E, 0x40), (0x1B, 0x17, 0x30)),
        (ridge(2, 488, 55, 1.4), (0x19, 0x16, 0x2E), (0x13, 0x12, 0x24)),
        (ridge(3, 572, 30, 3.2), (0x10, 0x10, 0x1F), (0x0C, 0x0D, 0x18)),
    ]
    placing = random.Random(7)
    stars = {}
    for _ in range(420):
        x, y = placing.randrange(w), placing.randrange(int(h * 0.62))
        stars[(x, y)] = placing.uniform(0.15, 0.9) * (1 - y / (h * 0.62)) ** 0.5
    embers = [(placing.uniform(0, w), placing.uniform(380, 620), placing.uniform(0.8, 2.2), placing.uniform(0.3, 0.8))
              for _ in range(60)]
    grain = random.Random(11)

    rows = []
    for py in range(h * scale):
        row = bytearray()
        y = (py + 0.5) / scale
        t = min(1.0, y / (h - 1))
        lines = None
        for px in range(w * scale):
            x = (px + 0.5) / scale
            col = [sky_top[i] + (sky_bottom[i] - sky_top[i]) * t ** 1.3 for i in range(3)]
            # Moon glow, then the moon, its rim one device pixel soft.
            dist = math.hypot(x - moon_x, y - moon_y)
            glow = 0.55 * math.exp(-dist / 120.0)
            col = [col[i] + (240, 200, 150)[i] * glow * 0.35 for i in range(3)]
            edge = min(1.0, max(0.0, (moon_r - dist) * scale + 0.5))
            if edge > 0:
                col = [col[i] * (1 - edge) + (0xF6, 0xE7, 0xC8)[i] * edge for i in range(3)]
            s = stars.get((int(x), int(y)))
            if s:
                col = [col[i] + (255 - col[i]) * s for i in range(3)]
            # Warm haze along the horizon.
            haze = math.exp(-abs(y - 470) / 70.0) * 0.35
            col = [col[i] + (0xE8, 0x8A, 0x4A)[i] * haze * 0.25 for i in range(3)]
            for line, top_color, bottom_color in ridges:
                top = line(x)
                a = min(1.0, max(0.0, (y - top) * scale + 0.5))
                if a > 0:
                    k = min(1.0, max(0.0, (y - top) / 160))
                    land = [top_color[i] + (bottom_color[i] - top_color[i]) * k for i in range(3)]
                    col = [col[i] * (1 - a) + land[i] * a for i in range(3)]
            for ex, ey, er, strength in embers:
                if abs(x - ex) < 6 and abs(y - ey) < 6:
                    a = strength * math.exp(-(math.hypot(x - ex, y - ey) / er) ** 2)
                    col = [col[i] * (1 - a) + (0xF2, 0xA6, 0x50)[i] * a for i in range(3)]
            n = grain.uniform(-0.8, 0.8)
            row.extend(clamp8(v + n) for v in col)
        rows.append(row)
    write_png(scaled_name(os.path.join(PUBLIC, "bk", "bk_start.png"), scale), w * scale, h * scale, rows, alpha=False)


def caption_buttons(scale):
    # 46 x 36 buttons; the glyph sits in the middle, 10 pixels wide, in 1.1-pixel strokes.
    W, H = 46, 36
    cx, cy = W / 2, H / 2
    lw = 0.55
    glyphs = {
        "min": segment(cx - 5, cy, cx + 5, cy, lw),
        "max": rect_outline(cx - 5, cy - 5, cx + 5, cy + 5, 0.75, lw),
        "restore": union(rect_outline(cx - 5, cy - 3, cx + 3, cy + 5, 0.75, lw),
                         subtract(rect_outline(cx - 3, cy - 5, cx + 5, cy + 3, 0.75, lw),
                                  rounded_rect(cx - 5 - lw * 2, cy - 3 - lw * 2, cx + 3 + lw * 2, cy + 5 + lw * 2, 0.75))),
        "close": union(segment(cx - 5, cy - 5, cx + 5, cy + 5, lw), segment(cx - 5, cy + 5, cx + 5, cy - 5, lw)),
    }
    for name, glyph in glyphs.items():
        danger = name == "close"
        states = {
            "normal": (None, ICON),
            "hot": (RED if danger else (0xFF, 0xFF, 0xFF, 0.12), WHITE),
            "pushed": (RED_PUSHED if danger else (0xFF, 0xFF, 0xFF, 0.07), WHITE),
        }
        for state, (background, ink) in states.items():
            c = Canvas(W, H, scale)
            if background:
                opacity = background[3] if len(background) == 4 else 1.0
                c.shade(lambda x, y: -1, background[:3], opacity)
            c.shade(glyph, ink)
            c.save(os.path.join(PUBLIC, "caption", f"{name}_{state}.png"))


def toolbar_buttons(scale):
    # 28 x 24 buttons: back, forward, reload and the developer tools.
    W, H = 28, 24
    cx, cy = W / 2, H / 2
    lw = 0.6
    glyphs = {
        "back": union(segment(cx - 4.5, cy, cx + 4.5, cy, lw), segment(cx - 4.5, cy, cx - 1, cy - 3.5, lw),
                      segment(cx - 4.5, cy, cx - 1, cy + 3.5, lw)),
        "forward": union(segment(cx - 4.5, cy, cx + 4.5, cy, lw), segment(cx + 4.5, cy, cx + 1, cy - 3.5, lw),
                         segment(cx + 4.5, cy, cx + 1, cy + 3.5, lw)),
        "refresh": union(arc(cx, cy, 4.25, lw, 300, 240),
                         polygon([(cx + 1.6, cy - 6.4), (cx + 5.25, cy - 4.2), (cx + 1.7, cy - 1.8)])),
        "devtool": union(segment(cx - 3, cy - 3.5, cx - 6, cy, lw), segment(cx - 6, cy, cx - 3, cy + 3.5, lw),
                         segment(cx + 3, cy - 3.5, cx + 6, cy, lw), segment(cx + 6, cy, cx + 3, cy + 3.5, lw),
                         segment(cx + 1.25, cy - 4.5, cx - 1.25, cy + 4.5, lw)),
    }
    plate = rounded_rect(1, 1, W - 1, H - 1, 3)
    for name, glyph in glyphs.items():
        for state, (background, opacity, ink) in {
            "normal": (None, 0, ICON),
            "hot": (WHITE, 0.12, WHITE),
            "pushed": (WHITE, 0.06, GOLD),
        }.items():
            c = Canvas(W, H, scale)
            if background:
                c.shade(plate, background, opacity)
            c.shade(glyph, ink)
            c.save(os.path.join(PUBLIC, "toolbar", f"{name}_{state}.png"))


def small_icons(scale):
    # The toast's close button (16 x 16) and its info mark (20 x 20).
    for state, (ink, background) in {"normal": (ICON, None), "hot": (WHITE, (0xFF, 0xFF, 0xFF))}.items():
        c = Canvas(16, 16, scale)
        if background:
            c.shade(circle(8, 8, 7.5), background, 0.14)
        c.shade(union(segment(5, 5, 11, 11, 0.6), segment(5, 11, 11, 5, 0.6)), ink)
        c.save(os.path.join(PUBLIC, "icon", f"toast_close_{state}.png"))

    c = Canvas(20, 20, scale)
    c.shade(circle(10, 10, 9.25), GOLD)
    c.shade(union(circle(10, 6.25, 1.3), segment(10, 9.25, 10, 14.5, 1.1)), NAVY)
    c.save(os.path.join(PUBLIC, "icon", "info.png"))

    # The product's mark: a gold "V" inside a diamond, 20 x 20.
    c = Canvas(20, 20, scale)
    c.shade(polygon([(10, 0.75), (19.25, 10), (10, 19.25), (0.75, 10)]), GOLD)
    c.shade(polygon([(10, 2.5), (17.5, 10), (10, 17.5), (2.5, 10)]), NAVY)
    c.shade(polygon([(5.75, 6), (8.25, 6), (10, 11.25), (11.75, 6), (14.25, 6), (10.9, 14.75), (9.1, 14.75)]), GOLD_HOT)
    c.save(os.path.join(PUBLIC, "icon", "logo.png"))


if __name__ == "__main__":
    for scale in SCALES:
        shadow(scale)
        caption_buttons(scale)
        toolbar_buttons(scale)
        small_icons(scale)
        start_art(scale)
