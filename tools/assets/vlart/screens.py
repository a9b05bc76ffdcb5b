"""The shared look of the story, memories, bonus and settings screens, the web page screen's bar,
the splash picture, and the rows of the bonus screen."""
import random

from PIL import ImageDraw

from .paint import *  # noqa: F401,F403
from .ui_main import _bokeh

W = 640
FULL_H = 1400  # covers the 1138-unit window of a 720 x 1280 phone and taller ones
FRAME = (600, 800)


def story_background():
    img = multi_vgradient(W, FULL_H, [(0, (234, 222, 250)), (0.5, (252, 232, 240)), (1, (226, 238, 250))])
    _bokeh(img, 21, [WHITE, PINK_LIGHT, LAVENDER_LIGHT], 30, 14, 50, 110)
    return img


def story_frame():
    # The paper the story text (520 x 450) and the album pictures sit on.
    w, h = FRAME
    img = panel(w, h, 30, CREAM, border=WHITE, border_width=6,
                inner=vgradient(w, h, (255, 252, 246), (250, 242, 232)))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((26, 26, w - 26, h - 30), 20, outline=(236, 214, 210), width=2)
    for x, y in ((44, 44), (w - 44, 44), (44, h - 48), (w - 44, h - 48)):
        symbol_heart(img, x, y, 18, PINK_LIGHT, outline=None)
    return img


def round_button(color, draw_icon, pressed):
    w = h = 96
    base = darker(color, 0.18) if pressed else color
    img = canvas(w, h)
    dy = 3 if pressed else 0
    foot = ellipse_mask(w, h, (6, 9, w - 6, h - 3))
    body = ellipse_mask(w, h, (6, 4 + dy, w - 6, h - 8 + dy))
    shadow(img, foot, offset=(0, 2), blur=2, alpha=80)
    fill(img, foot, darker(base, 0.28))
    fill(img, body, WHITE)
    fill(img, mask_inset(body, 4), vgradient(w, h, lighter(base, 0.4), base))
    draw_icon(img, w / 2, h / 2 - 2 + dy)
    return img


def nav_buttons():
    icons = {
        "story_chapter_back": (LAVENDER, lambda i, x, y: symbol_arrow(i, x, y, 44, WHITE, -1)),
        "story_chapter_next": (LAVENDER, lambda i, x, y: symbol_arrow(i, x, y, 44, WHITE, 1)),
        "story_chapter_home": (PINK, lambda i, x, y: symbol_house(i, x, y, 46, WHITE)),
    }
    out = {}
    for name, (color, icon) in icons.items():
        out[f"{name}.png"] = round_button(color, icon, False)
        out[f"{name}_tap.png"] = round_button(color, icon, True)
    return out


def title_plate(w, h, size):
    img = canvas(w, h)
    m = rrect_mask(w, h, (4, 4, w - 4, h - 8), h // 2 - 4)
    shadow(img, m, offset=(0, 3), blur=3, alpha=70)
    fill(img, m, WHITE)
    fill(img, mask_inset(m, 4), vgradient(w, h, (255, 246, 236), (255, 226, 226)))
    for x in (26, w - 26):
        symbol_heart(img, x, h / 2 - 2, size, PINK, outline=None)
    return img


def locked_picture():
    size = 240
    img = canvas(size, size)
    m = rrect_mask(size, size, (0, 0, size, size), 14)
    fill(img, m, WHITE)
    fill(img, mask_inset(m, 8), vgradient(size, size, (214, 208, 226), (180, 172, 198)))
    symbol_lock(img, size / 2, size / 2 - 14, 80, WHITE)
    draw_text(img, (size / 2, size / 2 + 62), "ひみつ", 24, WHITE)
    return img


def letter_back():
    w, h = 540, 640
    img = canvas(w, h)
    m = rrect_mask(w, h, (8, 8, w - 8, h - 8), 18)
    shadow(img, m, offset=(0, 4), blur=5, alpha=70)
    fill(img, m, (236, 214, 190))
    fill(img, mask_inset(m, 8), vgradient(w, h, (250, 236, 214), (238, 216, 190)))
    d = ImageDraw.Draw(img)
    d.polygon([(8, 8), (w / 2, h * 0.22), (w - 8, 8)], outline=(214, 184, 160), width=3)
    symbol_heart(img, w / 2, h * 0.22, 46, ROSE, outline=WHITE)
    return img


def web_view_title():
    w, h = W, 100
    img = vgradient(w, h, (246, 150, 186), (228, 110, 150))
    d = ImageDraw.Draw(img)
    d.line((0, h - 3, w, h - 3), fill=(255, 220, 232), width=3)
    return img


def staff_back(pressed):
    w, h = 110, 64
    base = darker(ROSE, 0.2) if pressed else ROSE
    img = canvas(w, h)
    m = rrect_mask(w, h, (4, 6, w - 4, h - 6), 22)
    fill(img, m, WHITE)
    fill(img, mask_inset(m, 3), vgradient(w, h, lighter(base, 0.3), base))
    symbol_arrow(img, 30, h / 2, 26, WHITE, -1)
    draw_text(img, (70, h / 2), "戻る", 20, WHITE)
    return img


def settings_buttons():
    out = {}
    for name, caption, color in (
        ("btn_set_staff", "スタッフロール", LAVENDER),
        ("btn_set_share", "アプリをシェア", SKY),
        ("btn_set_cord", "ギフトコード入力", PINK),
    ):
        out.update(button_set(name, 460, 100, color, caption, 32))
    return out


# The bonus rows carry white text (28 and 26 units): their colours are deep enough for a contrast of
# at least 4.5:1 with white everywhere under it, and the rows fit inside the paper frame (600 wide,
# its ruled line 26 in), with room for the 30-unit insets, the longest title and the badge.
BONUS_ROW = (552, 92)
BONUS_BADGE = (132, 52)
ROW_MOVIE = (40, 96, 170)
ROW_CHARGE = (190, 58, 110)
ROW_USED = (108, 108, 122)
BADGE_MOVIE = (28, 64, 128)
BADGE_CHARGE = (150, 36, 82)
BADGE_USED = (78, 78, 90)


def bonus_row(color, pressed=False):
    # One row of the bonus table (cells are 96 high); the title sits at the left, the badge right.
    w, h = BONUS_ROW
    base = darker(color, 0.18) if pressed else color
    img = canvas(w, h)
    m = rrect_mask(w, h, (4, 4, w - 4, h - 6), 24)
    shadow(img, m, offset=(0, 2), blur=2, alpha=70)
    fill(img, m, WHITE)
    fill(img, mask_inset(m, 3), hgradient(w, h, darker(base, 0.06), lighter(base, 0.05)))
    symbol_sparkle(img, 16, 20, 14, WHITE)
    return img


def badge(color):
    w, h = BONUS_BADGE
    img = canvas(w, h)
    m = rrect_mask(w, h, (2, 2, w - 2, h - 2), 16)
    fill(img, m, WHITE)
    fill(img, mask_inset(m, 3), vgradient(w, h, lighter(color, 0.1), darker(color, 0.1)))
    return img


def bonus_rows():
    return {
        "btn_secret_move_frame.png": bonus_row(ROW_MOVIE),
        "btn_secret_charges_frame.png": bonus_row(ROW_CHARGE),
        "btn_secret_charges_frame_tap.png": bonus_row(ROW_CHARGE, pressed=True),
        "btn_secret_charges_frame_use.png": bonus_row(ROW_USED),
        "btn_secret_status_frame.png": badge(BADGE_MOVIE),
        "btn_secret_charges_status_frame.png": badge(BADGE_CHARGE),
        "btn_secret_status_frame2.png": badge(BADGE_USED),
    }


def splash():
    h = 1140
    img = multi_vgradient(W, h, [(0, (255, 214, 230)), (0.6, (236, 224, 252)), (1, (214, 234, 250))])
    _bokeh(img, 3, [WHITE, PINK_LIGHT, LAVENDER_LIGHT], 36, 16, 70, 130)
    rnd = random.Random(9)
    for _ in range(40):
        symbol_sparkle(img, rnd.uniform(0, W), rnd.uniform(0, h), rnd.uniform(8, 20), rgba(WHITE, 220))
    symbol_heart(img, W / 2, h * 0.38, 200, PINK, outline=WHITE, outline_width=6)
    draw_text(img, (W / 2, h * 0.55), "ヴェリノーラ", 64, WHITE, stroke=5, stroke_color=ROSE_DARK)
    draw_text(img, (W / 2, h * 0.62), "ハートでひらく十の物語", 30, ROSE_DARK)
    draw_text(img, (W / 2, h * 0.9), "読み込み中…", 24, (150, 120, 160))
    return img


def images():
    out = {
        "story_chapter_background.png": story_background(),
        "story_chapter_frame.png": story_frame(),
        "story_title.png": title_plate(460, 80, 20),
        "story_title_small.png": title_plate(240, 52, 12),
        "chapter_illust_rock.png": locked_picture(),
        "letter_back.png": letter_back(),
        "web_view_title.png": web_view_title(),
        "Staff_back.png": staff_back(False),
        "Staff_back_tap.png": staff_back(True),
        "splash.png": splash(),
    }
    out.update(nav_buttons())
    out.update(settings_buttons())
    out.update(bonus_rows())
    return out
