"""The story's pictures: the ten chapter pictures of the main screen (under the puzzle) and their
album versions ("_m"), the story scripts' scene pictures and letters, and the ending pictures.

Every picture is a small landscape drawn from the chapter's palette and motif with a seeded random
generator, so the same chapter always gives the same picture.
"""
import math
import random

from PIL import Image, ImageDraw, ImageFilter

from .paint import *  # noqa: F401,F403
from .puzzle import CELL, GRID

MAIN = CELL * GRID  # the main picture is exactly the puzzle grid
ALBUM = 240  # album pictures: four to a page of the memories screen, and the ending's collage
SCENE = (160, 114)  # effect pictures pulse between 2.3x and 3.5x: at most 560 x 400 on screen
LETTER = (480, 540)
K = 2  # pictures are drawn at twice their size and scaled down

# Chapter titles, shared with the exp table documents under server/.
TITLES = [
    "はじまりの森",
    "星降る丘",
    "ひみつの図書館",
    "雨音の街",
    "花祭りの約束",
    "月夜の舟",
    "風の便り",
    "氷の城",
    "夜明けの鐘",
    "ふたりの空",
]

# sky top, sky bottom, far hills, near hills, motif
CHAPTERS = [
    ((170, 220, 250), (236, 250, 236), (150, 200, 160), (90, 160, 120), "forest"),
    ((40, 40, 110), (150, 120, 200), (90, 80, 150), (60, 50, 110), "stars"),
    ((250, 226, 190), (255, 246, 226), (200, 160, 120), (160, 110, 80), "library"),
    ((120, 140, 170), (200, 210, 226), (130, 140, 160), (96, 104, 130), "rain"),
    ((255, 200, 220), (255, 240, 230), (240, 170, 190), (200, 120, 160), "flowers"),
    ((20, 30, 80), (70, 90, 150), (40, 50, 100), (30, 36, 80), "moon"),
    ((150, 210, 250), (230, 246, 255), (170, 220, 170), (120, 190, 130), "wind"),
    ((190, 220, 250), (240, 250, 255), (200, 220, 240), (160, 190, 226), "castle"),
    ((250, 170, 120), (255, 230, 170), (200, 130, 120), (150, 90, 100), "bell"),
    ((120, 180, 250), (255, 220, 236), (170, 190, 240), (140, 150, 220), "sky"),
]


def _ridge(d, w, h, base, amp, color, rnd, steps=12):
    pts = [(0, h)]
    phase = rnd.uniform(0, math.tau)
    for i in range(steps + 1):
        x = w * i / steps
        y = base + amp * math.sin(phase + i * 0.9) + rnd.uniform(-amp, amp) * 0.4
        pts.append((x, y))
    pts.append((w, h))
    d.polygon(pts, fill=color)


def _tree(d, x, y, size, color):
    d.rectangle((x - size * 0.08, y - size * 0.3, x + size * 0.08, y), fill=darker(color, 0.4))
    for k in range(3):
        top = y - size * (0.35 + k * 0.25)
        wid = size * (0.45 - k * 0.1)
        d.polygon([(x - wid, top + size * 0.3), (x + wid, top + size * 0.3), (x, top - size * 0.1)], fill=color)


def _motif(img, d, w, h, motif, rnd, accent):
    if motif == "forest":
        for i in range(9):
            _tree(d, rnd.uniform(0, w), h * rnd.uniform(0.72, 0.9), h * rnd.uniform(0.25, 0.4), (60, 130, 90))
    elif motif == "stars":
        for i in range(70):
            x, y, r = rnd.uniform(0, w), rnd.uniform(0, h * 0.6), rnd.uniform(1, 4) * K
            d.ellipse((x - r, y - r, x + r, y + r), fill=(255, 250, 220))
        for i in range(3):
            x, y = rnd.uniform(w * 0.2, w), rnd.uniform(0, h * 0.3)
            d.line((x, y, x - w * 0.2, y + h * 0.12), fill=(255, 255, 230), width=3 * K)
    elif motif == "library":
        for i in range(4):
            x0 = w * (0.08 + i * 0.23)
            d.rounded_rectangle((x0, h * 0.25, x0 + w * 0.17, h * 0.8), 30 * K, fill=(150, 100, 70))
            for row in range(4):
                y = h * (0.32 + row * 0.12)
                for b in range(5):
                    bx = x0 + w * 0.015 + b * w * 0.03
                    d.rectangle((bx, y, bx + w * 0.022, y + h * 0.09),
                                fill=rnd.choice([(220, 90, 90), (90, 140, 210), (240, 200, 90), (120, 180, 120)]))
    elif motif == "rain":
        for i in range(7):
            x0, bw = w * i / 7, w / 7 - 6 * K
            top = h * rnd.uniform(0.35, 0.6)
            d.rectangle((x0, top, x0 + bw, h), fill=(80, 90, 120))
            for wy in range(int(top) + 12 * K, h - 10 * K, 26 * K):
                d.rectangle((x0 + 8 * K, wy, x0 + 18 * K, wy + 10 * K), fill=(250, 230, 150))
        for i in range(120):
            x, y = rnd.uniform(0, w), rnd.uniform(0, h)
            d.line((x, y, x - 6 * K, y + 22 * K), fill=(220, 230, 250), width=K)
    elif motif == "flowers":
        for i in range(40):
            x, y, r = rnd.uniform(0, w), rnd.uniform(h * 0.7, h), rnd.uniform(6, 12) * K
            c = rnd.choice([(255, 120, 160), (255, 220, 100), (255, 255, 255), (200, 140, 240)])
            for p in range(5):
                a = p * math.tau / 5
                d.ellipse((x + math.cos(a) * r - r * 0.6, y + math.sin(a) * r - r * 0.6,
                           x + math.cos(a) * r + r * 0.6, y + math.sin(a) * r + r * 0.6), fill=c)
            d.ellipse((x - r * 0.4, y - r * 0.4, x + r * 0.4, y + r * 0.4), fill=(255, 200, 80))
    elif motif == "moon":
        d.rectangle((0, h * 0.72, w, h), fill=(30, 50, 110))
        for i in range(30):
            y = rnd.uniform(h * 0.74, h)
            x = rnd.uniform(0, w)
            d.line((x, y, x + rnd.uniform(20, 60) * K, y), fill=(200, 210, 255), width=K)
        bx, by = w * 0.55, h * 0.8
        d.polygon([(bx - 70 * K, by), (bx + 70 * K, by), (bx + 45 * K, by + 24 * K), (bx - 45 * K, by + 24 * K)],
                  fill=(120, 80, 60))
        d.line((bx, by, bx, by - 80 * K), fill=(120, 80, 60), width=3 * K)
        d.polygon([(bx + 3 * K, by - 78 * K), (bx + 50 * K, by - 12 * K), (bx + 3 * K, by - 12 * K)], fill=(250, 246, 230))
    elif motif == "wind":
        for i in range(9):
            x, y = rnd.uniform(0, w), rnd.uniform(h * 0.1, h * 0.6)
            a = rnd.uniform(-0.6, 0.6)
            s = rnd.uniform(16, 26) * K
            pts = [(x + s * math.cos(a + q), y + s * 0.7 * math.sin(a + q)) for q in (0.3, 2.8, 3.5, 6.0)]
            d.polygon(pts, fill=(255, 255, 255))
        for i in range(5):
            y = h * rnd.uniform(0.15, 0.6)
            d.arc((rnd.uniform(-w * 0.2, w * 0.5), y, w * rnd.uniform(0.6, 1.2), y + h * 0.2), 200, 330,
                  fill=(255, 255, 255), width=2 * K)
    elif motif == "castle":
        cx, base = w * 0.5, h * 0.78
        d.rectangle((cx - w * 0.22, base - h * 0.22, cx + w * 0.22, base), fill=(220, 236, 252))
        for tx in (-0.22, -0.08, 0.08, 0.22):
            x = cx + tx * w
            d.rectangle((x - w * 0.04, base - h * 0.4, x + w * 0.04, base), fill=(230, 242, 255))
            d.polygon([(x - w * 0.055, base - h * 0.4), (x + w * 0.055, base - h * 0.4), (x, base - h * 0.55)],
                      fill=(140, 180, 230))
        d.rounded_rectangle((cx - w * 0.04, base - h * 0.1, cx + w * 0.04, base), 16 * K, fill=(120, 150, 200))
    elif motif == "bell":
        sx, sy, r = w * 0.7, h * 0.62, h * 0.16
        d.ellipse((sx - r, sy - r, sx + r, sy + r), fill=(255, 240, 170))
        x0 = w * 0.22
        d.rectangle((x0, h * 0.3, x0 + w * 0.12, h), fill=(110, 70, 80))
        d.polygon([(x0 - w * 0.02, h * 0.3), (x0 + w * 0.14, h * 0.3), (x0 + w * 0.06, h * 0.16)], fill=(90, 50, 70))
        d.chord((x0 + w * 0.02, h * 0.33, x0 + w * 0.1, h * 0.45), 180, 360, fill=(240, 200, 90))
    elif motif == "sky":
        for i in range(6):
            x, y, s = rnd.uniform(0, w), rnd.uniform(h * 0.1, h * 0.5), rnd.uniform(40, 80) * K
            for k in range(4):
                d.ellipse((x + k * s * 0.4 - s * 0.5, y - s * 0.3 * (k % 2), x + k * s * 0.4 + s * 0.5,
                           y + s * 0.4), fill=(255, 255, 255))
        for x in (w * 0.42, w * 0.58):
            y = h * 0.78
            d.ellipse((x - 16 * K, y - 90 * K, x + 16 * K, y - 58 * K), fill=(70, 70, 110))
            d.polygon([(x - 22 * K, y), (x + 22 * K, y), (x + 12 * K, y - 60 * K), (x - 12 * K, y - 60 * K)],
                      fill=(70, 70, 110))


def landscape(w, h, chapter, seed, variant=0):
    """A picture of the chapter's place; variant shifts the light and the layout for extra scenes."""
    top, bottom, far, near, motif = CHAPTERS[chapter % 10]
    if variant:
        top, bottom = mix(top, (255, 200, 160), 0.15 * variant), mix(bottom, WHITE, 0.1 * variant)
    W, H = w * K, h * K
    img = vgradient(W, H, top, bottom)
    d = ImageDraw.Draw(img)
    rnd = random.Random(seed)
    glow_color = (255, 250, 220) if motif not in ("stars", "moon") else (255, 250, 230)
    gx, gy = rnd.uniform(W * 0.15, W * 0.85), H * rnd.uniform(0.12, 0.3)
    gr = H * (0.07 if motif != "moon" else 0.1)
    d.ellipse((gx - gr, gy - gr, gx + gr, gy + gr), fill=glow_color)
    _ridge(d, W, H, H * 0.62, H * 0.05, far, rnd)
    _motif(img, d, W, H, motif, rnd, near)
    _ridge(d, W, H, H * 0.86, H * 0.03, near, rnd)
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
    img = landscape(*SCENE, chapter, 1000 + chapter * 10 + k, variant=k - 1)
    w, h = SCENE
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((w - 124, 12, w - 12, 48), 14, fill=(255, 255, 255, 200))
    draw_text(img, (w - 68, 30), f"{chapter + 1}-{k}", 22, (90, 90, 110))
    return img


LETTER_LINES = [
    "森のむこうで\nまっています",
    "流れ星に\nねがいをかけたよ",
    "あの本の\nさいごのページへ",
    "雨がやんだら\n会いにいくね",
    "花祭りの日に\nやくそくを",
    "月の舟で\nむかえにいくよ",
    "風にのせて\nこの手紙を",
    "氷がとけたら\nまた笑おう",
    "鐘が鳴ったら\nそれが合図",
    "ふたりで見た空を\nわすれない",
]


def letter_picture(chapter):
    w, h = LETTER
    img = canvas(w, h)
    m = rrect_mask(w, h, (10, 10, w - 10, h - 10), 10)
    shadow(img, m, offset=(0, 3), blur=4, alpha=60)
    fill(img, m, vgradient(w, h, (255, 253, 246), (250, 240, 226)))
    d = ImageDraw.Draw(img)
    for y in range(110, h - 60, 52):
        d.line((44, y, w - 44, y), fill=(226, 200, 190), width=2)
    draw_text(img, (w / 2, 62), f"第{chapter + 1}章の手紙", 28, (150, 100, 110))
    draw_text(img, (w / 2, h / 2 + 10), LETTER_LINES[chapter], 34, (90, 80, 100), spacing=26)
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
