"""Images of the main screen: background, footer, tap button with the heart gauge, experience bar,
header buttons and the fever mark. Sizes follow the screen's layout on a 640 x ~1138 window."""
import random

from PIL import ImageChops, ImageDraw, ImageFilter

from .paint import *  # noqa: F401,F403 (the palette and primitives are this module's vocabulary)

SCREEN_W = 640
BACKGROUND_H = 1400  # taller than the 1138-unit window so that longer phones are covered too


def _bokeh(img, seed, colors, count, rmin, rmax, alpha):
    rnd = random.Random(seed)
    w, h = img.size
    layer = canvas(w, h)
    for _ in range(count):
        r = rnd.uniform(rmin, rmax)
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        c = rnd.choice(colors)
        dot = canvas(int(2 * r) + 2, int(2 * r) + 2)
        ImageDraw.Draw(dot).ellipse((1, 1, 2 * r, 2 * r), fill=rgba(c, int(alpha * rnd.uniform(0.5, 1))))
        composite_at(layer, dot, int(x - r), int(y - r))
    img.alpha_composite(layer.filter(ImageFilter.GaussianBlur(3)))


def main_background():
    img = multi_vgradient(
        SCREEN_W, BACKGROUND_H, [(0, (255, 226, 236)), (0.45, (246, 232, 252)), (1, (226, 242, 250))]
    )
    _bokeh(img, 11, [WHITE, PINK_LIGHT, LAVENDER_LIGHT, SKY_LIGHT], 40, 14, 60, 120)
    w, h = img.size
    rnd = random.Random(5)
    for _ in range(60):
        x, y, s = rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(8, 18)
        symbol_sparkle(img, x, y, s, rgba(WHITE, 200))
    return img


def main_footer_flame():
    w, h = SCREEN_W, 200
    img = canvas(w, h)
    body = shape_mask(w, h, lambda d, s: d.rounded_rectangle((0, 14 * s, w * s, (h + 40) * s), 34 * s, fill=255))
    shadow(img, body, offset=(0, -3), blur=5, alpha=60)
    fill(img, body, WHITE)
    fill(img, mask_inset(body, 4), vgradient(w, h, (255, 240, 246), (248, 226, 240)))
    # A row of small hearts along the top edge.
    for i in range(16):
        symbol_heart(img, 20 + i * 40, 30, 10, lighter(PINK, 0.2) if i % 2 else lighter(LAVENDER, 0.2), outline=None)
    return img


def _icon_heart(img, cx, cy, color):
    symbol_heart(img, cx, cy, 30, PINK_LIGHT, outline=WHITE, outline_width=2)


def _icon_key(img, cx, cy, color):
    symbol_lock(img, cx, cy + 2, 26, WHITE, shackle_open=1)


def _icon_star(img, cx, cy, color):
    symbol_star(img, cx, cy, 32, GOLD)


def footer_buttons():
    out = {}
    for kind, (caption, color, icon) in {
        1: ("思い出", PINK, _icon_heart),
        2: ("秘密", LAVENDER, _icon_key),
        3: ("必読", MINT, _icon_star),
    }.items():
        out[f"footer_btn_{kind}.png"] = pill_button(190, 84, color, caption, "normal", 30, icon)
        out[f"footer_btn_{kind}_tap.png"] = pill_button(190, 84, color, caption, "pressed", 30, icon)
    return out


def main_btn_tap():
    w, h = 250, 160
    img = canvas(w, h)
    body = rrect_mask(w, h, (6, 4, w - 6, h - 10), 40)
    foot = rrect_mask(w, h, (6, 12, w - 6, h - 3), 40)
    shadow(img, foot, offset=(0, 2), blur=3, alpha=80)
    fill(img, foot, darker(ROSE, 0.15))
    fill(img, body, WHITE)
    inner = mask_inset(body, 4)
    fill(img, inner, vgradient(w, h, (255, 200, 220), (246, 140, 178)))
    gloss(img, inner, (20, 8, w - 20, 60), alpha=100)
    # Sparkles and the caption on both sides of the heart that sits in the middle.
    for x, y, s in ((30, 40, 18), (46, 68, 10), (w - 30, 40, 18), (w - 46, 68, 10), (26, 96, 8), (w - 26, 96, 8)):
        symbol_sparkle(img, x, y, s, WHITE)
    draw_text(img, (40, 122), "TAP", 20, WHITE, stroke=2, stroke_color=ROSE_DARK)
    draw_text(img, (w - 40, 122), "TAP", 20, WHITE, stroke=2, stroke_color=ROSE_DARK)
    return img


def frame_recoverytime():
    # The pill sits in the lower 30 units; the label is drawn 5 units below the image's centre.
    w, h = 160, 40
    img = canvas(w, h)
    pill = rrect_mask(w, h, (2, 10, w - 2, h), 15)
    fill(img, pill, WHITE)
    fill(img, mask_inset(pill, 2), vgradient(w, h, (196, 92, 136), (160, 70, 118)))
    symbol_heart(img, w / 2, 8, 14, WHITE, outline=None)
    return img


HEART_GAUGE = (96, 84)


def heart_gauge():
    w, h = HEART_GAUGE
    img = canvas(w, h)
    m = polygon_mask(w, h, heart_points(w / 2, h / 2, w - 4, h - 4))
    fill(img, m, vgradient(w, h, (255, 120, 160), (226, 40, 96)))
    gloss(img, m, (14, 6, w / 2 - 2, h * 0.45), alpha=130)
    return img


def heart_frame():
    # The frame's heart window lines up with the gauge: the frame is drawn 21 units above the
    # gauge's centre, so the window sits low in the image and a crown fills the space on top.
    w, h = 112, 138
    img = canvas(w, h)
    gw, gh = HEART_GAUGE
    cy = h / 2 + 21
    outer = polygon_mask(w, h, heart_points(w / 2, cy, gw + 14, gh + 12))
    window = polygon_mask(w, h, heart_points(w / 2, cy, gw - 4, gh - 4))
    ring = ImageChops.subtract(outer, window)
    shadow(img, ring, offset=(0, 2), blur=2, alpha=80)
    fill(img, ring, vgradient(w, h, WHITE, (255, 222, 236)))
    inner_ring = ImageChops.subtract(polygon_mask(w, h, heart_points(w / 2, cy, gw + 2, gh + 1)), window)
    fill(img, inner_ring, rgba(ROSE, 200))
    crown = [(28, 36), (36, 6), (47, 26), (56, 0), (65, 26), (76, 6), (84, 36)]
    cm = polygon_mask(w, h, crown)
    fill(img, mask_grow(cm, 2), WHITE)
    fill(img, cm, vgradient(w, h, (255, 236, 150), GOLD_DARK))
    for x, y in ((36, 8), (56, 3), (76, 8)):
        fill(img, ellipse_mask(w, h, (x - 4, y - 4, x + 4, y + 4)), PINK)
    return img


STATUS_SIZE = (400, 80)
BAR_SIZE = (310, 20)


def main_frame_status():
    w, h = STATUS_SIZE
    img = panel(w, h, 26, CREAM, border=WHITE, border_width=4, inner=vgradient(w, h, (255, 252, 246), (248, 238, 246)))
    # The bar runs 18..38 units from the top from x = 40; the label sits under its right end.
    symbol_heart(img, 22, 28, 20, PINK, outline=WHITE)
    draw_text(img, (66, 60), "EXP", 16, (121, 154, 150))
    return img


def progress_bar():
    w, h = BAR_SIZE
    img = canvas(w, h)
    m = rrect_mask(w, h, (0, 0, w, h), h // 2)
    fill(img, m, hgradient(w, h, (255, 176, 204), (238, 96, 148)))
    gloss(img, m, (4, 1, w - 4, h * 0.55), alpha=120)
    return img


def bg_progress_bar():
    w, h = BAR_SIZE
    img = canvas(w, h)
    m = rrect_mask(w, h, (0, 0, w, h), h // 2)
    fill(img, m, (214, 206, 220))
    fill(img, mask_inset(m, 2), vgradient(w, h, (232, 226, 236), (246, 242, 248)))
    return img


def icon_goal():
    # A pin whose point touches the bar below it: the marker is centred 5 units under the box top.
    w, h = 34, 46
    img = canvas(w, h)
    pin = shape_mask(
        w,
        h,
        lambda d, s: (
            d.ellipse((2 * s, 2 * s, 32 * s, 32 * s), fill=255),
            d.polygon([(6 * s, 24 * s), (28 * s, 24 * s), (17 * s, 45 * s)], fill=255),
        ),
    )
    shadow(img, pin, offset=(0, 2), blur=2, alpha=90)
    fill(img, pin, WHITE)
    fill(img, mask_inset(pin, 2), vgradient(w, h, (255, 150, 180), ROSE))
    symbol_star(img, 17, 17, 18, GOLD)
    return img


def _header_button(color, draw_icon, caption, state):
    w, h = 90, 84
    if state == "disabled":
        color = GRAY
    base = darker(color, 0.15) if state == "pressed" else color
    img = canvas(w, h)
    top = 4 if state == "pressed" else 2
    body = rrect_mask(w, h, (4, top, w - 4, h - 6), 24)
    foot = rrect_mask(w, h, (4, top + 4, w - 4, h - 2), 24)
    shadow(img, foot, offset=(0, 2), blur=2, alpha=70)
    fill(img, foot, darker(base, 0.28))
    fill(img, body, WHITE)
    fill(img, mask_inset(body, 3), vgradient(w, h, lighter(base, 0.45), base))
    if state != "pressed":
        gloss(img, mask_inset(body, 3), (12, top + 2, w - 12, 34), alpha=90)
    draw_icon(img, w / 2, top + 30, base)
    draw_text(img, (w / 2, h - 22), caption, fit_size(caption, 17, w - 14), WHITE, stroke=2, stroke_color=darker(base, 0.35))
    return img


def _icon_recovery(img, cx, cy, base):
    symbol_heart(img, cx - 4, cy, 38, (255, 110, 150), outline=WHITE)
    symbol_play(img, cx + 16, cy + 10, 20, darker(base, 0.2))


def _icon_twice(img, cx, cy, base):
    symbol_heart(img, cx - 10, cy - 2, 26, (255, 120, 160), outline=WHITE)
    draw_text(img, (cx + 14, cy + 2), "×2", 22, GOLD, stroke=2, stroke_color=darker(base, 0.3))


def _icon_in_use(img, cx, cy, base):
    symbol_heart(img, cx - 10, cy - 2, 26, WHITE, outline=None)
    draw_text(img, (cx + 14, cy + 2), "×2", 22, WHITE, stroke=2, stroke_color=GRAY_DARK)


def header_buttons():
    return {
        "header_btn_recovery_1.png": _header_button(PINK, _icon_recovery, "ハート回復", "normal"),
        "header_btn_recovery_2.png": _header_button(PINK, _icon_recovery, "ハート回復", "pressed"),
        "header_btn_twice_1.png": _header_button(SKY, _icon_twice, "タップ2倍", "normal"),
        "header_btn_twice_2.png": _header_button(SKY, _icon_twice, "タップ2倍", "pressed"),
        "header_btn_twice_use.png": _header_button(SKY, _icon_in_use, "使用中", "disabled"),
    }


def _setting_button(pressed):
    w = h = 70
    img = canvas(w, h)
    base = darker(LAVENDER, 0.15) if pressed else LAVENDER
    m = ellipse_mask(w, h, (4, 3 + (2 if pressed else 0), w - 4, h - 5 + (2 if pressed else 0)))
    shadow(img, m, offset=(0, 3), blur=2, alpha=80)
    fill(img, m, WHITE)
    fill(img, mask_inset(m, 3), vgradient(w, h, lighter(base, 0.4), base))
    symbol_gear(img, w / 2, h / 2 - 1 + (2 if pressed else 0), 40, WHITE, hole_color=base)
    return img


def icon_twice_03():
    w, h = 110, 56
    img = canvas(w, h)
    m = rrect_mask(w, h, (3, 3, w - 3, h - 3), 22)
    shadow(img, m, offset=(0, 2), blur=2, alpha=90)
    fill(img, m, WHITE)
    fill(img, mask_inset(m, 3), hgradient(w, h, (255, 150, 110), (246, 96, 150)))
    draw_text(img, (w / 2, 20), "FEVER", 18, (255, 246, 150), stroke=2, stroke_color=ROSE_DARK)
    draw_text(img, (w / 2, 40), "タップ×2", 15, WHITE, stroke=2, stroke_color=ROSE_DARK)
    return img


def images():
    out = {
        "main_background.png": main_background(),
        "main_footer_flame.png": main_footer_flame(),
        "main_btn_tap.png": main_btn_tap(),
        "frame_recoverytime.png": frame_recoverytime(),
        "heart_gauge.png": heart_gauge(),
        "heart_frame.png": heart_frame(),
        "main_frame_status.png": main_frame_status(),
        "progress_bar.png": progress_bar(),
        "bg_progress_bar.png": bg_progress_bar(),
        "icon_goal.png": icon_goal(),
        "btn_setting_1.png": _setting_button(False),
        "btn_setting_2.png": _setting_button(True),
        "icon_twice_03.png": icon_twice_03(),
    }
    out.update(footer_buttons())
    out.update(header_buttons())
    return out
