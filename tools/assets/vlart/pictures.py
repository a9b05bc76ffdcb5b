"""The story's pictures: the ten chapter pictures of the main screen (under the puzzle) and their
album versions ("_m"), the story scripts' scene pictures and letters, and the ending pictures.

Every picture is a scene of the one story the chapter scripts tell (the seaside town, the white
lighthouse, Mio and Minato), drawn in the light of its moment with a seeded random generator, so
the same chapter always gives the same picture.
"""
import math
import random

from PIL import Image, ImageDraw, ImageFilter

from .paint import *  # noqa: F401,F403
from .puzzle import CELL, GRID

MAIN = CELL * GRID  # the main picture is exactly the puzzle grid
ALBUM = 240  # album pictures: four to a page of the memories screen, and the ending's collage
# Effect pictures pulse between 2.3x and 3.5x of a sprite the story player sizes at 1/3.5 of the
# picture, so at the top of the pulse they cover exactly their own pixels, 560 x 400 design units.
SCENE = (560, 400)
LETTER = (480, 540)
K = 2  # pictures are drawn at twice their size and scaled down

# The story: Mio comes back to the seaside town after ten years and remembers the summers with
# Minato at the white lighthouse, the letters, the years apart, and how they meet again there.
# Chapter titles, shared with the exp table documents under server/; each names what its chapter
# script tells.
TITLES = [
    "十年ぶりの海辺",
    "灯台の男の子",
    "シーグラスの夏",
    "小指の約束",
    "灯台守のおじいさん",
    "青い封筒",
    "灯台の絵",
    "ただいま",
    "二人の足あと",
    "灯台の約束",
]

# The light of each kind of scene: sky top, sky bottom, sea, far shore.
LIGHT = {
    "evening": ((246, 178, 160), (255, 232, 206), (96, 128, 170), (170, 130, 150)),
    "day": ((128, 192, 246), (222, 244, 255), (56, 138, 196), (120, 170, 150)),
    "night": ((16, 24, 64), (58, 66, 128), (18, 34, 78), (30, 40, 80)),
    "rain": ((124, 134, 156), (196, 202, 214), (88, 106, 128), (110, 118, 132)),
    "sunset": ((240, 130, 110), (255, 214, 150), (140, 104, 140), (150, 96, 110)),
    "dawn": ((160, 170, 220), (255, 220, 200), (110, 130, 180), (140, 130, 170)),
    "winter": ((160, 170, 192), (228, 232, 240), (96, 116, 140), (140, 148, 160)),
}

# Each chapter's own picture (main screen and album) and its three story scenes, in script order.
CHAPTER_SCENES = [
    ("evening", "town", ["town", "slope", "envelope"]),
    ("day", "boy", ["night_window", "lens", "beam"]),
    ("day", "tidepool", ["tidepool", "sea_glass", "fireworks"]),
    ("night", "triangle", ["ripples", "triangle", "station"]),
    ("day", "keeper", ["lighthouse", "keeper", "train"]),
    ("dawn", "letter", ["city_night", "drawing", "lonely"]),
    ("winter", "poster", ["art_room", "sketches", "poster"]),
    ("day", "scaffold", ["scaffold", "tin_box", "two_hands"]),
    ("sunset", "footprints", ["paint", "cape", "footprints"]),
    ("night", "relit", ["kids", "gallery", "relit"]),
]

# The light a scene is shown in, where it differs from its chapter's.
SCENE_LIGHT = {
    "night_window": "night", "beam": "night", "sea_glass": "rain", "fireworks": "night",
    "ripples": "sunset", "triangle": "night", "station": "dawn", "keeper": "night",
    "train": "evening", "city_night": "night", "lonely": "evening", "relit": "night",
    "gallery": "day", "kids": "day", "footprints": "sunset", "cape": "day", "paint": "day",
    "town": "evening", "slope": "evening", "envelope": "evening", "poster": "winter",
}

SEA_GLASS = (120, 200, 220)
LIGHTHOUSE_RED = (206, 84, 84)


def _poly(d, pts, color):
    d.polygon([(float(x), float(y)) for x, y in pts], fill=color)


def _sky(w, h, light):
    top, bottom, _, _ = LIGHT[light]
    return vgradient(w, h, top, bottom)


def _stars(d, w, h, rnd, count, top=0.0, bottom=0.55):
    for _ in range(count):
        x, y, r = rnd.uniform(0, w), rnd.uniform(h * top, h * bottom), rnd.uniform(0.6, 2.2) * K
        d.ellipse((x - r, y - r, x + r, y + r), fill=(255, 250, 226))


def _sea(d, w, h, light, horizon, rnd):
    _, _, sea, shore = LIGHT[light]
    _poly(d, [(0, horizon - h * 0.03), (w * 0.35, horizon - h * 0.05), (w * 0.6, horizon - h * 0.02),
              (w, horizon - h * 0.04), (w, horizon), (0, horizon)], shore)
    d.rectangle((0, horizon, w, h), fill=sea)
    for i in range(14):
        y = horizon + (h - horizon) * (i + 0.5) / 14
        x = rnd.uniform(0, w * 0.8)
        d.line((x, y, x + rnd.uniform(w * 0.05, w * 0.18), y), fill=lighter(sea, 0.3), width=K)


def _hill(d, w, h, x0, x1, top, color):
    _poly(d, [(x0, h), (x0, top + h * 0.08), ((x0 + x1) / 2, top), (x1, top + h * 0.1), (x1, h)], color)


def _lighthouse(d, cx, base, size, lit=False, scaffold=False, light="day"):
    """A white tower with a red band and a lamp room; `size` is its height."""
    wb, wt = size * 0.26, size * 0.16
    _poly(d, [(cx - wb / 2, base), (cx + wb / 2, base), (cx + wt / 2, base - size * 0.78),
              (cx - wt / 2, base - size * 0.78)], (250, 250, 246))
    band = base - size * 0.45
    _poly(d, [(cx - wb * 0.42, band), (cx + wb * 0.42, band), (cx + wb * 0.38, band - size * 0.1),
              (cx - wb * 0.38, band - size * 0.1)], LIGHTHOUSE_RED)
    room = base - size * 0.78
    lamp = (255, 236, 140) if lit else (200, 220, 230)
    d.rectangle((cx - wt * 0.45, room - size * 0.12, cx + wt * 0.45, room), fill=lamp)
    _poly(d, [(cx - wt * 0.7, room - size * 0.12), (cx + wt * 0.7, room - size * 0.12),
              (cx, room - size * 0.22)], LIGHTHOUSE_RED)
    d.rectangle((cx - wt * 0.7, room - size * 0.01, cx + wt * 0.7, room + size * 0.02), fill=(90, 90, 100))
    if scaffold:
        for k in range(5):
            y = base - size * 0.15 * k
            d.line((cx - wb, y, cx + wb, y), fill=(150, 120, 90), width=2 * K)
        for x in (cx - wb, cx + wb):
            d.line((x, base, x, base - size * 0.7), fill=(150, 120, 90), width=2 * K)
    return (cx, room - size * 0.06)


def _beam(img, origin, w, h, angle, length, alpha=120):
    layer = canvas(w, h)
    ld = ImageDraw.Draw(layer)
    ox, oy = origin
    for spread, a in ((0.16, alpha // 2), (0.08, alpha)):
        p1 = (ox + math.cos(angle - spread) * length, oy + math.sin(angle - spread) * length)
        p2 = (ox + math.cos(angle + spread) * length, oy + math.sin(angle + spread) * length)
        ld.polygon([origin, p1, p2], fill=(255, 246, 190, a))
    img.alpha_composite(layer.filter(ImageFilter.GaussianBlur(3 * K)))


def _figure(d, x, base, size, color, hair=(70, 50, 50)):
    """A small person seen from afar: head, body, legs."""
    r = size * 0.13
    d.ellipse((x - r, base - size + 0, x + r, base - size + 2 * r), fill=(250, 220, 200))
    d.pieslice((x - r * 1.1, base - size - r * 0.1, x + r * 1.1, base - size + 2 * r), 180, 360, fill=hair)
    _poly(d, [(x - size * 0.16, base - size * 0.35), (x + size * 0.16, base - size * 0.35),
              (x + size * 0.1, base - size + 2 * r), (x - size * 0.1, base - size + 2 * r)], color)
    d.line((x - size * 0.06, base - size * 0.35, x - size * 0.07, base), fill=(80, 70, 80), width=int(size * 0.06))
    d.line((x + size * 0.06, base - size * 0.35, x + size * 0.07, base), fill=(80, 70, 80), width=int(size * 0.06))


def _paper(d, box, color=(252, 248, 238)):
    d.rounded_rectangle(box, 6 * K, fill=color, outline=(200, 186, 170), width=2 * K)


def _scene_body(img, d, w, h, key, light, rnd):
    """Draws one scene of the story over its sky."""
    night = light == "night"
    horizon = h * 0.6
    if night:
        _stars(d, w, h, rnd, 90)
    if key in ("town", "slope", "envelope", "lonely", "lighthouse", "keeper", "boy", "relit", "scaffold", "beam"):
        _sea(d, w, h, light, horizon, rnd)
        _hill(d, w, h, w * 0.45, w * 1.05, h * 0.42, darker(LIGHT[light][3], 0.25))
        top = _lighthouse(d, w * 0.76, h * 0.47, h * 0.42, lit=night or key in ("keeper", "relit"),
                          scaffold=key == "scaffold", light=light)
        if key == "town":
            for i in range(8):
                x = w * (0.04 + i * 0.055)
                hh = h * rnd.uniform(0.08, 0.16)
                d.rectangle((x, horizon + h * 0.12 - hh, x + w * 0.048, horizon + h * 0.12),
                            fill=rnd.choice([(240, 230, 220), (220, 200, 190), (200, 210, 220)]))
                _poly(d, [(x - w * 0.006, horizon + h * 0.12 - hh), (x + w * 0.054, horizon + h * 0.12 - hh),
                          (x + w * 0.024, horizon + h * 0.07 - hh)], (150, 90, 90))
            d.rectangle((0, horizon + h * 0.12, w * 0.46, h), fill=(200, 180, 150))
        if key == "slope":
            _poly(d, [(w * 0.1, h), (w * 0.34, h), (w * 0.74, h * 0.5), (w * 0.7, h * 0.49)], (226, 206, 170))
            _figure(d, w * 0.22, h * 0.94, h * 0.32, (250, 250, 255))
        if key == "envelope":
            _paper(d, (w * 0.12, h * 0.56, w * 0.52, h * 0.9), (250, 244, 226))
            _poly(d, [(w * 0.12, h * 0.56), (w * 0.52, h * 0.56), (w * 0.32, h * 0.74)], (236, 226, 204))
            draw_text(img, (w * 0.32, h * 0.82), "澪ちゃんへ", int(h * 0.06), (110, 90, 90))
        if key in ("keeper", "relit") or night:
            _beam(img, top, w, h, math.pi * 1.1, w * 0.8)
            if key == "relit":
                _beam(img, top, w, h, math.pi * 0.92, w * 0.9, 90)
                d = ImageDraw.Draw(img)
                _poly(d, [(w * 0.12, h * 0.74), (w * 0.3, h * 0.74), (w * 0.27, h * 0.79), (w * 0.15, h * 0.79)],
                      (230, 230, 240))
                d.rectangle((w * 0.18, h * 0.69, w * 0.23, h * 0.74), fill=(240, 200, 120))
                for i in range(6):
                    _figure(d, w * (0.5 + i * 0.045), h * 0.98, h * 0.12, (60, 60, 90), (30, 30, 40))
        if key == "boy":
            _figure(d, w * 0.6, h * 0.98, h * 0.3, (110, 160, 220))
            _paper(d, (w * 0.5, h * 0.82, w * 0.66, h * 0.94))
        if key == "lonely":
            for i in range(4):
                y = horizon + h * 0.05 + i * h * 0.08
                d.line((w * 0.05, y, w * 0.4, y), fill=lighter(LIGHT[light][2], 0.2), width=K)
        if key == "scaffold":
            d = ImageDraw.Draw(img)
            d.line((w * 0.3, h * 0.95, w * 0.36, h * 0.66), fill=(150, 110, 80), width=3 * K)
            d.line((w * 0.42, h * 0.95, w * 0.36, h * 0.66), fill=(150, 110, 80), width=3 * K)
            d.rectangle((w * 0.3, h * 0.62, w * 0.44, h * 0.76), fill=(250, 246, 236))
            d.rectangle((w * 0.31, h * 0.67, w * 0.43, h * 0.75), fill=(90, 150, 200))
            _figure(d, w * 0.52, h * 0.97, h * 0.3, (120, 150, 120))
        return
    if key == "night_window":
        d.rectangle((0, 0, w, h), fill=(50, 44, 60))
        d.rectangle((w * 0.3, h * 0.12, w * 0.7, h * 0.62), fill=(20, 30, 70))
        _stars(d, w, h, rnd, 20, 0.14, 0.4)
        d.rectangle((w * 0.3, h * 0.48, w * 0.7, h * 0.62), fill=(24, 44, 90))
        d.line((w * 0.5, h * 0.12, w * 0.5, h * 0.62), fill=(120, 100, 90), width=3 * K)
        d.rectangle((w * 0.3, h * 0.12, w * 0.7, h * 0.62), outline=(120, 100, 90), width=4 * K)
        d.rounded_rectangle((w * 0.08, h * 0.72, w * 0.92, h * 1.1), 30 * K, fill=(236, 220, 230))
        d.ellipse((w * 0.2, h * 0.66, w * 0.34, h * 0.8), fill=(70, 50, 50))
        return
    if key == "lens":
        d.rectangle((0, 0, w, h), fill=(236, 230, 214))
        cx, cy = w / 2, h * 0.5
        for i in range(9, 0, -1):
            r = h * 0.04 * i
            d.ellipse((cx - r * 0.8, cy - r, cx + r * 0.8, cy + r),
                      fill=mix((255, 250, 200), (170, 200, 210), i / 9), outline=(140, 170, 180), width=K)
        d.rectangle((0, h * 0.86, w, h), fill=(150, 120, 100))
        return
    if key in ("tidepool", "sea_glass", "ripples", "cape", "footprints", "fireworks", "triangle", "train"):
        _sea(d, w, h, light, horizon if key not in ("footprints", "triangle") else h * 0.5, rnd)
    if key == "tidepool":
        for i in range(7):
            x, y = rnd.uniform(0, w), rnd.uniform(h * 0.68, h * 0.95)
            rw, rh = rnd.uniform(0.12, 0.2) * w, rnd.uniform(0.06, 0.1) * h
            d.ellipse((x - rw, y - rh, x + rw, y + rh), fill=(120, 110, 100))
            d.ellipse((x - rw * 0.6, y - rh * 0.5, x + rw * 0.6, y + rh * 0.5), fill=(120, 190, 220))
        cx, cy = w * 0.48, h * 0.84
        d.ellipse((cx - 18 * K, cy - 10 * K, cx + 18 * K, cy + 10 * K), fill=(220, 70, 60))
        for sx in (-1, 1):
            d.ellipse((cx + sx * 24 * K - 7 * K, cy - 16 * K, cx + sx * 24 * K + 7 * K, cy - 4 * K), fill=(220, 70, 60))
    elif key == "sea_glass":
        d.rectangle((0, h * 0.55, w, h), fill=(190, 170, 140))
        d.rectangle((w * 0.06, h * 0.05, w * 0.94, h * 0.12), fill=(110, 80, 70))
        for x in (w * 0.08, w * 0.92):
            d.rectangle((x - 6 * K, h * 0.1, x + 6 * K, h), fill=(110, 80, 70))
        for _ in range(160):
            x, y = rnd.uniform(0, w), rnd.uniform(0, h)
            d.line((x, y, x - 4 * K, y + 16 * K), fill=(220, 228, 240), width=K)
        cx, cy = w * 0.5, h * 0.72
        _poly(d, [(cx - 50 * K, cy), (cx - 20 * K, cy - 34 * K), (cx + 40 * K, cy - 24 * K), (cx + 52 * K, cy + 10 * K),
                  (cx + 10 * K, cy + 34 * K), (cx - 40 * K, cy + 24 * K)], SEA_GLASS)
        d.ellipse((cx - 20 * K, cy - 20 * K, cx + 4 * K, cy - 6 * K), fill=(220, 246, 250))
    elif key == "fireworks":
        for cx, cy, r, c in ((w * 0.3, h * 0.25, h * 0.2, (255, 160, 190)), (w * 0.68, h * 0.2, h * 0.17, (255, 226, 120)),
                             (w * 0.52, h * 0.38, h * 0.12, (170, 220, 255))):
            for k in range(24):
                a = k * math.tau / 24
                d.line((cx + math.cos(a) * r * 0.25, cy + math.sin(a) * r * 0.25, cx + math.cos(a) * r,
                        cy + math.sin(a) * r), fill=c, width=2 * K)
        _figure(d, w * 0.42, h * 0.99, h * 0.3, (240, 200, 230))
        _figure(d, w * 0.56, h * 0.99, h * 0.33, (90, 110, 160))
    elif key == "ripples":
        cx, cy = w * 0.55, h * 0.78
        for i, r in enumerate((30, 60, 95)):
            d.ellipse((cx - r * K, cy - r * 0.3 * K, cx + r * K, cy + r * 0.3 * K), outline=(255, 230, 200), width=2 * K)
        d.rectangle((0, h * 0.9, w, h), fill=(170, 150, 130))
        _figure(d, w * 0.2, h * 0.99, h * 0.32, (110, 160, 220))
    elif key == "triangle":
        pts = [(w * 0.3, h * 0.14), (w * 0.72, h * 0.2), (w * 0.46, h * 0.42)]
        d.line(pts + [pts[0]], fill=(200, 210, 255), width=K)
        for x, y in pts:
            d.ellipse((x - 6 * K, y - 6 * K, x + 6 * K, y + 6 * K), fill=(255, 250, 220))
        d.rectangle((0, h * 0.82, w, h), fill=(40, 40, 60))
        d.line((0, h * 0.82, w, h * 0.82), fill=(120, 120, 140), width=3 * K)
    elif key == "train":
        d.rectangle((0, h * 0.74, w, h * 0.78), fill=(110, 100, 100))
        for i in range(3):
            x = w * (0.1 + i * 0.27)
            d.rounded_rectangle((x, h * 0.56, x + w * 0.25, h * 0.74), 8 * K, fill=(236, 240, 246))
            d.rectangle((x, h * 0.6, x + w * 0.25, h * 0.63), fill=(90, 140, 200))
            for k in range(3):
                d.rectangle((x + w * (0.02 + k * 0.075), h * 0.64, x + w * (0.07 + k * 0.075), h * 0.69),
                            fill=(255, 230, 170))
        _paper(d, (w * 0.27, h * 0.62, w * 0.32, h * 0.68))
    elif key == "station":
        _sea(d, w, h, light, h * 0.55, rnd)
        d.rectangle((0, h * 0.7, w, h), fill=(170, 160, 150))
        d.rectangle((0, h * 0.7, w, h * 0.73), fill=(240, 220, 120))
        d.rounded_rectangle((w * 0.05, h * 0.4, w * 0.62, h * 0.68), 10 * K, fill=(236, 240, 246))
        d.rectangle((w * 0.05, h * 0.46, w * 0.62, h * 0.5), fill=(90, 140, 200))
        for k in range(4):
            d.rectangle((w * (0.08 + k * 0.13), h * 0.52, w * (0.17 + k * 0.13), h * 0.62), fill=(200, 226, 240))
        _figure(d, w * 0.78, h * 0.97, h * 0.32, (110, 160, 220))
        _figure(d, w * 0.9, h * 0.97, h * 0.38, (180, 150, 200), (200, 200, 210))
    elif key == "city_night":
        pts = [(w * 0.3, h * 0.1), (w * 0.7, h * 0.16), (w * 0.5, h * 0.34)]
        for x, y in pts:
            d.ellipse((x - 5 * K, y - 5 * K, x + 5 * K, y + 5 * K), fill=(255, 250, 220))
        for i in range(10):
            x = w * i / 10
            top = h * rnd.uniform(0.45, 0.7)
            d.rectangle((x, top, x + w / 10 - 2 * K, h), fill=(50, 54, 80))
            for wy in range(int(top + 8 * K), h - 8 * K, 16 * K):
                if rnd.random() < 0.5:
                    d.rectangle((x + 8 * K, wy, x + 14 * K, wy + 7 * K), fill=(250, 226, 150))
    elif key == "drawing":
        d.rectangle((0, 0, w, h), fill=(226, 214, 196))
        _paper(d, (w * 0.16, h * 0.08, w * 0.84, h * 0.92))
        d.rectangle((w * 0.2, h * 0.6, w * 0.8, h * 0.88), fill=(150, 200, 230))
        _lighthouse(d, w * 0.58, h * 0.62, h * 0.5)
        _figure(d, w * 0.4, h * 0.7, h * 0.16, (240, 160, 180))
    elif key == "sketches":
        d.rectangle((0, 0, w, h), fill=(214, 206, 196))
        for i in range(6):
            x, y = w * (0.05 + (i % 3) * 0.31), h * (0.06 + (i // 3) * 0.47)
            _paper(d, (x, y, x + w * 0.28, y + h * 0.42))
            _lighthouse(d, x + w * 0.14, y + h * 0.36, h * rnd.uniform(0.22, 0.3), lit=i == 5)
    elif key == "art_room":
        d.rectangle((0, 0, w, h), fill=(232, 226, 214))
        d.rectangle((w * 0.06, h * 0.08, w * 0.5, h * 0.6), fill=(190, 200, 214))
        for i in range(6):
            x = w * (0.07 + i * 0.07)
            d.rectangle((x, h * rnd.uniform(0.25, 0.4), x + w * 0.06, h * 0.6), fill=(140, 146, 160))
        d.line((w * 0.06, h * 0.2, w * 0.5, h * 0.26), fill=(60, 60, 70), width=K)
        d.rectangle((w * 0.06, h * 0.08, w * 0.5, h * 0.6), outline=(150, 130, 110), width=4 * K)
        d.line((w * 0.66, h * 0.98, w * 0.72, h * 0.3), fill=(150, 110, 80), width=3 * K)
        d.line((w * 0.88, h * 0.98, w * 0.8, h * 0.3), fill=(150, 110, 80), width=3 * K)
        d.rectangle((w * 0.6, h * 0.28, w * 0.92, h * 0.62), fill=(250, 248, 240))
        d.rectangle((w * 0.62, h * 0.44, w * 0.9, h * 0.6), fill=(80, 150, 200))
        d.rectangle((w * 0.62, h * 0.3, w * 0.9, h * 0.44), fill=(200, 230, 250))
    elif key == "poster":
        d.rectangle((0, 0, w, h), fill=(206, 200, 196))
        d.rectangle((w * 0.25, h * 0.05, w * 0.75, h * 0.95), fill=(250, 248, 244))
        sea = canvas(int(w * 0.44), int(h * 0.6))
        sd = ImageDraw.Draw(sea)
        sd.rectangle((0, 0, sea.width, sea.height * 0.55), fill=(170, 210, 240))
        sd.rectangle((0, sea.height * 0.55, sea.width, sea.height), fill=(60, 130, 190))
        _lighthouse(sd, sea.width * 0.6, sea.height * 0.6, sea.height * 0.6)
        img.alpha_composite(sea, (int(w * 0.28), int(h * 0.1)))
        draw_text(img, (w * 0.5, h * 0.8), "海辺の灯台展", int(h * 0.06), (90, 90, 110))
        draw_text(img, (w * 0.68, h * 0.9), "M", int(h * 0.05), (150, 110, 110))
    elif key == "tin_box":
        d.rectangle((0, h * 0.55, w, h), fill=(150, 120, 90))
        d.rectangle((w * 0.12, h * 0.05, w * 0.2, h * 0.6), fill=(110, 80, 60))
        for k in range(4):
            y = h * (0.05 + k * 0.1)
            d.ellipse((w * (0.0 - k * 0.02), y, w * (0.34 + k * 0.02), y + h * 0.14), fill=(70, 120, 80))
        d.rectangle((w * 0.4, h * 0.6, w * 0.72, h * 0.82), fill=(170, 170, 180), outline=(120, 110, 110), width=2 * K)
        d.rectangle((w * 0.38, h * 0.54, w * 0.74, h * 0.6), fill=(190, 190, 196))
        _paper(d, (w * 0.45, h * 0.46, w * 0.6, h * 0.58))
    elif key == "two_hands":
        d.rectangle((0, 0, w, h), fill=(226, 214, 196))
        _paper(d, (w * 0.1, h * 0.06, w * 0.9, h * 0.94), (250, 244, 220))
        d.line((w * 0.15, h * 0.62, w * 0.85, h * 0.62), fill=(90, 150, 220), width=4 * K)
        _lighthouse(d, w * 0.7, h * 0.62, h * 0.46)
        for x, c in ((w * 0.33, (240, 120, 150)), (w * 0.45, (90, 130, 220))):
            _figure(d, x, h * 0.86, h * 0.22, c)
        d.line((w * 0.35, h * 0.74, w * 0.43, h * 0.74), fill=(240, 200, 180), width=3 * K)
    elif key == "paint":
        d.rectangle((0, 0, w, h), fill=(244, 244, 240))
        for i in range(5):
            d.rectangle((0, h * (0.1 + i * 0.16), w, h * (0.1 + i * 0.16) + 2 * K), fill=(220, 220, 214))
        d.rounded_rectangle((w * 0.56, h * 0.6, w * 0.74, h * 0.92), 6 * K, fill=(180, 186, 196))
        d.ellipse((w * 0.56, h * 0.56, w * 0.74, h * 0.64), fill=(252, 252, 252))
        d.line((w * 0.2, h * 0.3, w * 0.46, h * 0.5), fill=(150, 110, 80), width=5 * K)
        d.rounded_rectangle((w * 0.42, h * 0.46, w * 0.52, h * 0.58), 6 * K, fill=(250, 250, 250))
        for _ in range(30):
            x, y, r = rnd.uniform(0, w), rnd.uniform(h * 0.6, h), rnd.uniform(2, 6) * K
            d.ellipse((x - r, y - r, x + r, y + r), fill=(255, 255, 255))
    elif key == "cape":
        d.rectangle((0, h * 0.72, w, h), fill=(110, 170, 100))
        for _ in range(60):
            x, y = rnd.uniform(0, w), rnd.uniform(h * 0.74, h)
            d.line((x, y, x + 3 * K, y - 12 * K), fill=(150, 200, 120), width=K)
        _figure(d, w * 0.3, h * 0.96, h * 0.3, (250, 240, 250))
        d.rectangle((w * 0.62, h * 0.5, w * 0.84, h * 0.8), fill=(250, 248, 240))
        d.ellipse((w * 0.69, h * 0.56, w * 0.77, h * 0.66), fill=(240, 210, 190))
    elif key == "footprints":
        d.polygon([(0, h * 0.58), (w, h * 0.5), (w, h), (0, h)], fill=(232, 206, 170))
        d.polygon([(0, h * 0.58), (w, h * 0.5), (w, h * 0.54), (0, h * 0.63)], fill=(250, 250, 246))
        for line, dx in ((0, -1), (1, 1)):
            for i in range(9):
                t = i / 9
                x = w * (0.1 + t * 0.8) + dx * 10 * K
                y = h * (0.95 - t * 0.3) + (i % 2) * 8 * K
                d.ellipse((x - 5 * K, y - 3 * K, x + 5 * K, y + 3 * K), fill=(200, 170, 140))
    elif key == "kids":
        d.rectangle((0, 0, w, h), fill=(240, 232, 220))
        for i, c in enumerate(((80, 150, 220), (240, 140, 160), (120, 200, 160), (250, 200, 90))):
            x, y = w * (0.06 + (i % 2) * 0.48), h * (0.08 + (i // 2) * 0.46)
            _paper(d, (x, y, x + w * 0.42, y + h * 0.4))
            d.rectangle((x + w * 0.02, y + h * 0.2, x + w * 0.4, y + h * 0.37), fill=c)
            d.ellipse((x + w * 0.3, y + h * 0.05, x + w * 0.37, y + h * 0.14), fill=(250, 200, 90))
    elif key == "gallery":
        d.rectangle((0, 0, w, h), fill=(236, 232, 226))
        d.rectangle((0, h * 0.84, w, h), fill=(170, 140, 110))
        d.rectangle((w * 0.18, h * 0.08, w * 0.82, h * 0.66), fill=(160, 130, 90))
        d.rectangle((w * 0.21, h * 0.11, w * 0.79, h * 0.63), fill=(40, 40, 90))
        _stars(d, w, h, rnd, 30, 0.12, 0.36)
        d.rectangle((w * 0.21, h * 0.48, w * 0.79, h * 0.63), fill=(30, 60, 110))
        _lighthouse(d, w * 0.62, h * 0.52, h * 0.36, lit=True)
        _figure(d, w * 0.38, h * 0.6, h * 0.12, (240, 140, 160))
        _figure(d, w * 0.44, h * 0.6, h * 0.12, (110, 150, 220))
        draw_text(img, (w * 0.5, h * 0.74), "「灯台の約束」", int(h * 0.05), (90, 80, 80))
        _figure(d, w * 0.86, h * 0.98, h * 0.32, (110, 150, 120))
    elif key == "letter":
        _sea(d, w, h, light, horizon, rnd)
        _paper(d, (w * 0.2, h * 0.5, w * 0.8, h * 0.92), (130, 180, 230))
        _poly(d, [(w * 0.2, h * 0.5), (w * 0.8, h * 0.5), (w * 0.5, h * 0.72)], (110, 160, 214))
        d.ellipse((w * 0.46, h * 0.66, w * 0.54, h * 0.76), fill=(206, 84, 84))


def landscape(w, h, chapter, seed, variant=0, scene=None):
    """A picture of the story: chapter's own scene unless `scene` names another; variant warms the light."""
    light, own, _ = CHAPTER_SCENES[chapter % 10]
    key = scene or own
    light = SCENE_LIGHT.get(key, light) if scene else light
    W, H = w * K, h * K
    top, bottom, _, _ = LIGHT[light]
    if variant:
        top, bottom = mix(top, (255, 200, 160), 0.12 * variant), mix(bottom, WHITE, 0.08 * variant)
    img = vgradient(W, H, top, bottom)
    d = ImageDraw.Draw(img)
    rnd = random.Random(seed)
    if light not in ("night", "rain"):
        gx, gy, gr = rnd.uniform(W * 0.1, W * 0.4), H * rnd.uniform(0.12, 0.24), H * 0.06
        d.ellipse((gx - gr, gy - gr, gx + gr, gy + gr), fill=(255, 248, 220))
    elif light == "night":
        d.ellipse((W * 0.12, H * 0.08, W * 0.12 + H * 0.12, H * 0.2), fill=(250, 246, 220))
    _scene_body(img, d, W, H, key, light, rnd)
    img = img.resize((w, h), Image.LANCZOS)
    return img.convert("RGBA")


def framed(img, border=8, color=WHITE):
    w, h = img.size
    out = canvas(w, h)
    fill(out, rrect_mask(w, h, (0, 0, w, h), 14), color)
    inner = img.resize((w - 2 * border, h - 2 * border), Image.LANCZOS)
    m = rrect_mask(w - 2 * border, h - 2 * border, (0, 0, w - 2 * border, h - 2 * border), 8)
    piece = canvas(*inner.size)
    piece.paste(inner, (0, 0), m)
    out.alpha_composite(piece, (border, border))
    return out


def main_picture(chapter, variant=0):
    img = framed(landscape(MAIN, MAIN, chapter, 100 + chapter, variant), border=6)
    caption = f"第{chapter + 1}章"
    draw_text(img, (MAIN / 2, 32), caption, 26, WHITE, stroke=3, stroke_color=(120, 90, 130))
    if variant:
        for k in range(12):
            symbol_sparkle(img, 40 + (k * 37) % (MAIN - 80), 40 + (k * 53) % (MAIN - 120), 22, GOLD)
    return img


def album_picture(chapter):
    img = framed(landscape(ALBUM, ALBUM, chapter, 100 + chapter), border=8)
    return img


def scene_picture(chapter, k):
    """The k-th scene of a chapter, framed like a photograph in the album."""
    key = CHAPTER_SCENES[chapter][2][k - 1]
    return framed(landscape(*SCENE, chapter, 1000 + chapter * 10 + k, scene=key), border=10)


# What each chapter's letter says, in the words of its script.
LETTER_LINES = [
    "澪ちゃんへ\n湊より",
    "明日も来いよ",
    "夏祭り\nいっしょに行こうな",
    "みなとくんへ\nらいねんも　あおうね",
    "変わらない灯りがあれば\n迷っても帰ってこられる",
    "こっちはもう\n朝がさむい",
    "灯台は、今日も\nちゃんと回っています",
    "いつか来てくれ\nおれは待ってる",
    "今度は\nちゃんと帰ってくる",
    "夏の大三角は\n見つけた",
]


def letter_picture(chapter):
    w, h = LETTER
    img = canvas(w, h)
    m = rrect_mask(w, h, (10, 10, w - 10, h - 10), 10)
    shadow(img, m, offset=(0, 3), blur=4, alpha=60)
    fill(img, m, vgradient(w, h, (255, 253, 246), (250, 240, 226)))
    d = ImageDraw.Draw(img)
    rules = list(range(110, h - 60, 52))
    for y in rules:
        d.line((44, y, w - 44, y), fill=(226, 200, 190), width=2)
    draw_text(img, (w / 2, 62), f"第{chapter + 1}章の手紙", 28, (150, 100, 110))
    # Each line of the letter is written on a ruled line, as by hand: its foot a little above the
    # rule, the lines in the middle rules of the sheet.
    lines = LETTER_LINES[chapter].split("\n")
    first = (len(rules) - len(lines)) // 2
    for i, text in enumerate(lines):
        draw_text(img, (w / 2, rules[first + i] - 8 - 34 / 2 - 2), text, 34, (90, 80, 100))
    symbol_heart(img, w - 70, h - 60, 34, PINK, outline=WHITE)
    return img


def illust_anime():
    size = 400
    img = framed(landscape(size, size, 9, 4242, variant=1), border=10)
    draw_text(img, (size / 2, size - 44), "ありがとう", 34, WHITE, stroke=3, stroke_color=ROSE_DARK)
    return img


def ending():
    w, h = 640, 1140
    img = landscape(w, h, 9, 777, variant=2)
    img = img.filter(ImageFilter.GaussianBlur(1))
    draw_text(img, (w / 2, h * 0.38), "おしまい", 72, WHITE, stroke=5, stroke_color=ROSE_DARK)
    draw_text(img, (w / 2, h * 0.47), "ここまで読んでくれて\nありがとう", 32, WHITE, stroke=3,
              stroke_color=(120, 100, 150), spacing=14)
    draw_text(img, (w / 2, h * 0.9), "タップでもどる", 26, WHITE, stroke=2, stroke_color=(120, 100, 150))
    return img.convert("RGB")


def images():
    out = {}
    for c in range(10):
        out[f"main_story_{c + 1}.png"] = main_picture(c)
        out[f"main_story_{c + 1}_m.png"] = album_picture(c)
        out[f"letter_{c}.png"] = letter_picture(c)
        for k in (1, 2, 3):
            out[f"story_c{c}_{k}.png"] = scene_picture(c, k)
    out["main_story_10_2.png"] = main_picture(9, variant=1)
    out["illust_anime.png"] = illust_anime()
    out["ending.jpg"] = ending()
    return out
