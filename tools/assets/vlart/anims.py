"""The four animation packs, in our own keyframe format (engine/anim/AnimPack.h), and the small
part images they draw. Part positions are relative to where the game places the player: the heart
gauge for tap effects, the cover's centre for puzzle pieces, the album picture's centre for the
chapter unlock."""
import math

from PIL import Image

from .paint import *  # noqa: F401,F403
from . import puzzle

FPS = 30
FORMAT = "velinora-anim-1"


def _heart(size, color):
    img = canvas(size, size)
    symbol_heart(img, size / 2, size / 2, size - 8, color, outline=WHITE, outline_width=2)
    return img


def _sparkle(size, color):
    img = canvas(size, size)
    symbol_sparkle(img, size / 2, size / 2, size - 4, color)
    return img


def _ring(size, color):
    img = canvas(size, size)
    outer = ellipse_mask(size, size, (2, 2, size - 2, size - 2))
    inner = ellipse_mask(size, size, (10, 10, size - 10, size - 10))
    from PIL import ImageChops

    fill(img, ImageChops.subtract(outer, inner), rgba(color, 220))
    return img


def _lock(open_):
    size = 120
    img = canvas(size, size)
    symbol_lock(img, size / 2, size / 2 + 6, 86, GOLD_DARK if not open_ else GOLD, shackle_open=1 if open_ else 0)
    return img


def part_images():
    return {
        "tap_heart.png": _heart(56, (255, 110, 150)),
        "tap_heart_small.png": _heart(32, PINK),
        "tap_sparkle.png": _sparkle(40, GOLD),
        "tap_ring.png": _ring(120, PINK),
        "memories_lock.png": _lock(False),
        "memories_lock_open.png": _lock(True),
        "memories_flash.png": radial_glow(260, (255, 250, 220), 255, 1.6),
        "piece_sparkle.png": _sparkle(48, WHITE),
    }


SIZES = {}  # part image -> (w, h), filled from the drawn images


def _part(name, image, keys):
    w, h = SIZES[image]
    return {"name": name, "image": image, "w": w, "h": h, "keys": keys}


def _key(f, x=0.0, y=0.0, s=1.0, r=0.0, a=1.0, sy=None):
    k = {"f": f, "x": round(x, 2), "y": round(y, 2), "sx": round(s, 3), "sy": round(s if sy is None else sy, 3)}
    if r:
        k["r"] = round(r, 2)
    if a != 1.0:
        k["a"] = round(a, 3)
    return k


def _tap_effect(direction_deg):
    """A heart that flies off from the gauge in one direction, with two sparkles and a ring."""
    frames = 20
    a = math.radians(direction_deg)
    dx, dy = math.cos(a), math.sin(a)
    parts = [
        _part("ring", "tap_ring.png", [_key(0, s=0.3, a=0.9), _key(10, s=1.1, a=0.0)]),
        _part("heart", "tap_heart.png", [
            _key(0, s=0.4), _key(6, dx * 60, dy * 60 + 10, 1.1),
            _key(frames - 1, dx * 150, dy * 150 + 30, 0.7, r=direction_deg / 6 - 15, a=0.0)]),
        _part("heart2", "tap_heart_small.png", [
            _key(2, s=0.3, a=0.0), _key(5, dx * 30, dy * 30, 0.8),
            _key(frames - 1, dx * 110 - dy * 40, dy * 110 + dx * 40 + 20, 0.6, a=0.0)]),
        _part("spark1", "tap_sparkle.png", [
            _key(0, s=0.2), _key(8, dx * 80 + dy * 30, dy * 80 - dx * 30, 1.0, r=45),
            _key(frames - 1, dx * 120 + dy * 40, dy * 120 - dx * 40, 0.3, r=120, a=0.0)]),
        _part("spark2", "tap_sparkle.png", [
            _key(3, s=0.2, a=0.0), _key(9, dx * 50 - dy * 40, dy * 50 + dx * 40, 0.8),
            _key(frames - 1, dx * 90 - dy * 60, dy * 90 + dx * 60, 0.2, r=-90, a=0.0)]),
    ]
    return {"frames": frames, "parts": parts}


def tap_effect_pack():
    # The five directions of the tap effects, left to right over the heart (y up).
    directions = {
        "tap_effect_left/effect_left": 165,
        "tap_effect_left_2/effect_left_2": 125,
        "tap_effect_top/effect_top": 90,
        "tap_effect_right_2/effect_right_2": 55,
        "tap_effect_right/effect_right": 15,
    }
    return {"format": FORMAT, "fps": FPS, "animations": {k: _tap_effect(d) for k, d in directions.items()}}


def tap_anime_pack():
    # Registered by the main screen with no animation played from it today: one soft pulse.
    anim = {"frames": 16, "parts": [
        _part("ring", "tap_ring.png", [_key(0, s=0.5, a=0.8), _key(15, s=1.4, a=0.0)]),
        _part("heart", "tap_heart.png", [_key(0, s=1.0), _key(6, s=1.25), _key(15, s=1.0)]),
    ]}
    return {"format": FORMAT, "fps": FPS, "animations": {"tap_anime/tap": anim}}


PIECE_ANIMATIONS = [
    "piece/puzzle_upperleft", "piece/puzzle_up", "piece/puzzle_upperright",
    "piece/puzzle_left", "piece/puzzle_center", "piece/puzzle_right",
    "piece/puzzle_bottomleft", "piece/puzzle_under", "piece/puzzle_bottomright",
]


def _piece(i):
    """The cover lifts, turns and fades out while sparkles burst from its middle. The player sits
    on the cover's centre, so frame 0 shows the cover exactly where it was."""
    frames = 36
    image = puzzle.NAMES[i]
    col, row = i % 3, i // 3
    drift_x, turn = (col - 1) * 40 or 20, (col - 1) * 25 or 12
    parts = [_part("cover", image, [
        _key(0), _key(6, 0, 10, 1.08), _key(14, drift_x * 0.3, 30, 1.12, r=turn * 0.4),
        _key(frames - 1, drift_x, 120 - row * 20, 0.6, r=turn, a=0.0)])]
    for k in range(6):
        a = math.tau * k / 6 + 0.4
        parts.append(_part(f"spark{k}", "piece_sparkle.png", [
            _key(8, s=0.2, a=0.0), _key(14, math.cos(a) * 50, math.sin(a) * 50, 1.0),
            _key(frames - 1, math.cos(a) * 120, math.sin(a) * 120, 0.3, r=90, a=0.0)]))
    return {"frames": frames, "parts": parts}


def piece_pack():
    return {"format": FORMAT, "fps": FPS, "animations": {n: _piece(i) for i, n in enumerate(PIECE_ANIMATIONS)}}


def memories_pack():
    frames = 60
    parts = [
        _part("flash", "memories_flash.png", [_key(0, s=0.2, a=0.0), _key(24, s=0.6, a=0.6), _key(40, s=1.3),
                                               _key(frames - 1, s=1.5, a=0.0)]),
        _part("lock", "memories_lock.png", [_key(0, s=0.8), _key(8, s=1.0), _key(14, -6, r=-10),
                                             _key(18, 6, r=10), _key(22, -6, r=-10), _key(26, 0, s=1.0),
                                             _key(27, a=0.0)]),
        _part("lock_open", "memories_lock_open.png", [_key(26, a=0.0), _key(27, s=1.05),
                                                       _key(40, 0, 20, 1.2), _key(frames - 1, 0, 40, 1.3, a=0.0)]),
    ]
    for k in range(8):
        a = math.tau * k / 8
        parts.append(_part(f"spark{k}", "tap_sparkle.png", [
            _key(27, s=0.2, a=0.0), _key(32, math.cos(a) * 60, math.sin(a) * 60, 1.0),
            _key(frames - 1, math.cos(a) * 130, math.sin(a) * 130, 0.4, r=120, a=0.0)]))
    return {"format": FORMAT, "fps": FPS, "animations": {"memories/memories_unrock": {"frames": frames, "parts": parts}}}


def packs():
    SIZES.clear()
    for name, img in part_images().items():
        SIZES[name] = img.size
    for name, img in puzzle.images().items():
        SIZES[name] = img.size
    return {
        "tap_anime.ssbp": tap_anime_pack(),
        "tap_effect.ssbp": tap_effect_pack(),
        "memories.ssbp": memories_pack(),
        "piece.ssbp": piece_pack(),
    }
