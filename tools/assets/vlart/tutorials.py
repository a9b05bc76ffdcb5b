"""The five one-time tutorial overlays of the main screen.

Each picture covers the whole 640 x 1140 main screen with a dim veil. The veil has soft holes over
the parts of the real screen the tutorial talks about (the tap button, the experience bar, the
header and footer buttons), so the player sees the actual buttons through it, each with a ring and a
numbered badge; a card in the free middle area explains them in Japanese. Sizes are design units:
at 720 x 1280 one unit is 1.125 pixels, so the 28-unit body text is 31 pixels high.

The spots are where the main screen puts those parts in a 720 x 1280 window (640 x 1137.8 design
units; the picture is centred on it, so its y is the screen's from the top plus 1.1).
"""
import math

from .paint import *  # noqa: F401,F403

W, H = 640, 1140
VEIL = (28, 18, 44, 168)
RING = (255, 236, 150)

# The parts of the main screen, as (centre x, centre y from the top, half width, half height).
TAP_BUTTON = (320, 857, 138, 92)
GAUGE_AND_COUNTDOWN = (320, 874, 150, 100)
EXP_BAR = (200, 180, 205, 48)
HEART_RECOVERY_BUTTON = (457, 180, 52, 50)
TAP2_BUTTON = (557, 180, 52, 50)
MEMORIES_BUTTON = (122, 989, 100, 48)
SECRET_BUTTON = (320, 989, 100, 48)

# kind: (title, lines of the card, [(spot, badge text)], card centre y)
TUTORIALS = {
    1: (
        "ようこそ！",
        ["①のハートボタンをタップしよう", "タップするたびに②の経験値がたまり", "いっぱいになるとパズルが1枚はがれて", "新しいストーリーが読めるよ"],
        [(TAP_BUTTON, "①"), (EXP_BAR, "②")],
        520,
    ),
    2: (
        "ハートゲージ",
        ["ボタンの中のハートがゲージだよ", "1回タップするとハートを1つ使うよ", "ハートは12秒ごとに1つ回復", "「回復まで」は次の回復までの時間"],
        [(GAUGE_AND_COUNTDOWN, "")],
        500,
    ),
    3: (
        "ハートがなくなったら",
        ["少し待つと12秒ごとに回復するよ", "①「ハート回復」 動画を見て1/3回復", "②「タップ2倍」 動画を見て30秒間2倍", "③「秘密」 いろいろなボーナスがあるよ"],
        [(HEART_RECOVERY_BUTTON, "①"), (TAP2_BUTTON, "②"), (SECRET_BUTTON, "③")],
        560,
    ),
    4: (
        "ハートゲージ その2",
        ["ボタンを長押しすると", "そのまま連続でタップできるよ", "章が進むとハートゲージの", "上限もどんどん増えていくよ"],
        [(TAP_BUTTON, "")],
        500,
    ),
    5: (
        "思い出",
        ["2つめの章がひらいたね！", "解放したストーリーは", "「思い出」からいつでも", "何度でも読みかえせるよ"],
        [(MEMORIES_BUTTON, "")],
        560,
    ),
}

CARD_W, CARD_H = 580, 360
TITLE_SIZE, BODY_SIZE, HINT_SIZE = 40, 28, 24


def _spot_box(spot, grow=0):
    cx, cy, hw, hh = spot
    return (cx - hw - grow, cy - hh - grow, cx + hw + grow, cy + hh + grow)


def _veil(spots):
    """The dim layer with a soft-edged hole over every spot."""
    img = canvas(W, H, VEIL)
    holes = canvas(W, H)
    for spot, _ in spots:
        fill(holes, ellipse_mask(W, H, _spot_box(spot)), WHITE)
    holes = holes.getchannel("A").filter(ImageFilter.GaussianBlur(6))
    img.putalpha(ImageChops.subtract(img.getchannel("A"), holes))
    return img


def _rings(img, spots):
    for spot, badge in spots:
        outer = ellipse_mask(W, H, _spot_box(spot, 6))
        ring = ImageChops.subtract(outer, ellipse_mask(W, H, _spot_box(spot, 1)))
        glow = mask_grow(ring, 4).filter(ImageFilter.GaussianBlur(4))
        fill(img, glow, rgba(RING, 150))
        fill(img, ring, RING)
        if badge:
            cx, cy, hw, hh = spot
            bx, by = cx - hw * 0.72, cy - hh * 0.72  # on the ring's upper left
            r = 22
            disc = ellipse_mask(W, H, (bx - r, by - r, bx + r, by + r))
            shadow(img, disc, offset=(0, 2), blur=2, alpha=90)
            fill(img, disc, ROSE)
            fill(img, mask_inset(disc, 3), ROSE)
            draw_text(img, (bx, by + 1), badge, 26, WHITE)


def _arrow(img, start, end, color=WHITE):
    """A thick arrow from start to end (the head at end)."""
    (x0, y0), (x1, y1) = start, end
    length = math.hypot(x1 - x0, y1 - y0)
    ux, uy = (x1 - x0) / length, (y1 - y0) / length
    px, py = -uy, ux
    shaft, head = 7, 22
    bx, by = x1 - ux * head * 1.3, y1 - uy * head * 1.3
    points = [
        (x0 + px * shaft, y0 + py * shaft),
        (bx + px * shaft, by + py * shaft),
        (bx + px * head, by + py * head),
        (x1, y1),
        (bx - px * head, by - py * head),
        (bx - px * shaft, by - py * shaft),
        (x0 - px * shaft, y0 - py * shaft),
    ]
    m = polygon_mask(W, H, points)
    shadow(img, m, offset=(0, 2), blur=3, alpha=110)
    fill(img, m, color)


def _card(title, lines):
    card = panel(CARD_W, CARD_H, 34, CREAM, border=WHITE, border_width=6,
                 inner=vgradient(CARD_W, CARD_H, (255, 253, 250), (255, 238, 244)))
    fill(card, rrect_mask(CARD_W, CARD_H, (24, 22, CARD_W - 24, 92), 24), vgradient(CARD_W, CARD_H, PINK, ROSE))
    draw_text(card, (CARD_W / 2, 58), title, fit_size(title, TITLE_SIZE, CARD_W - 140), WHITE, stroke=2,
              stroke_color=ROSE_DARK)
    symbol_heart(card, 56, 57, 28, WHITE, outline=None)
    symbol_heart(card, CARD_W - 56, 57, 28, WHITE, outline=None)
    top, step = 134, 44
    for i, line in enumerate(lines):
        draw_text(card, (CARD_W / 2, top + i * step), line, fit_size(line, BODY_SIZE, CARD_W - 50), TEXT_GRAY)
    draw_text(card, (CARD_W / 2, CARD_H - 40), "画面をタップしてとじる", HINT_SIZE, LAVENDER_DARK)
    return card


def tutorial(kind):
    title, lines, spots, card_y = TUTORIALS[kind]
    img = _veil(spots)
    _rings(img, spots)
    card_top, card_bottom = card_y - CARD_H / 2, card_y + CARD_H / 2
    for spot, _ in spots:
        cx, cy, hw, hh = spot
        if cy > card_bottom:
            _arrow(img, (W / 2 + (cx - W / 2) * 0.5, card_bottom + 6), (cx, cy - hh - 14))
        elif cy < card_top:
            _arrow(img, (W / 2 + (cx - W / 2) * 0.5, card_top - 4), (cx, cy + hh + 14))
    paste_center(img, _card(title, lines), (W / 2, card_y))
    draw_text(img, (W / 2, card_top - 36 if card_top - 36 > 250 else card_bottom + 36), f"TIPS {kind}/5", 26,
              WHITE, stroke=2, stroke_color=LAVENDER_DARK)
    return img


def images():
    return {f"tutorial_{k}.png": tutorial(k) for k in TUTORIALS}
