"""Dialog frames and their buttons: the common dialog, the heart-empty dialog, the share offer and
the gift-code panel. Sizes follow the dialogs' layouts on a 640-wide window."""
from .paint import *  # noqa: F401,F403

BUTTON = (220, 84)


def common_frame(w, h, body=CREAM, accent=PINK):
    img = panel(w, h, 34, body, border=WHITE, border_width=6,
                inner=vgradient(w, h, (255, 253, 250), (255, 240, 246)))
    for x in (40, w - 40):
        symbol_heart(img, x, 40, 22, lighter(accent, 0.1), outline=WHITE)
    return img


def dialog_empty_2():
    # Message near the top, the recovery button under it, then the 600 x 500 ad panel that sits
    # 15 units above the bottom edge.
    w, h = 630, 820
    img = common_frame(w, h, accent=ROSE)
    symbol_heart(img, w / 2, 44, 40, PINK, outline=WHITE)
    fill(img, rrect_mask(w, h, (12, h - 530, w - 12, h - 12), 18), rgba(LAVENDER_LIGHT, 160))
    return img


def dialog_close():
    w = h = 64
    img = canvas(w, h)
    m = ellipse_mask(w, h, (4, 4, w - 4, h - 4))
    shadow(img, m, offset=(0, 2), blur=2, alpha=80)
    fill(img, m, WHITE)
    fill(img, mask_inset(m, 3), vgradient(w, h, (200, 200, 210), GRAY_DARK))
    draw_text(img, (w / 2, h / 2 - 1), "×", 38, WHITE)
    return img


def code_field():
    # Drawn stretched to 500 x 60 by the text field.
    w, h = 500, 60
    img = canvas(w, h)
    m = rrect_mask(w, h, (0, 0, w, h), 16)
    fill(img, m, rgba(LAVENDER_DARK, 230))
    fill(img, mask_inset(m, 3), rgba((150, 124, 196), 255))
    return img


def gift_panel():
    w, h = 600, 420
    img = panel(w, h, 34, LAVENDER, border=WHITE, border_width=6,
                inner=vgradient(w, h, (186, 160, 228), (140, 110, 190)))
    return img


def title_plate():
    w, h = 460, 84
    img = canvas(w, h)
    m = rrect_mask(w, h, (4, 4, w - 4, h - 8), 36)
    shadow(img, m, offset=(0, 3), blur=3, alpha=90)
    fill(img, m, WHITE)
    fill(img, mask_inset(m, 4), vgradient(w, h, (255, 150, 180), ROSE))
    return img


def mark(color, size=34):
    img = canvas(size, size)
    symbol_sparkle(img, size / 2, size / 2, size - 4, color)
    return img


def images():
    out = {
        # 600 wide: the review offer's 17-character line fits the text width (frame − 100) whole.
        "dialog_empty_common_s.png": common_frame(600, 420),
        "dialog_empty_common_s2.png": gift_panel(),
        "dialog_empty_2.png": dialog_empty_2(),
        "dialog_empty_close.png": dialog_close(),
        "dialog_code.png": code_field(),
        "dialog_title.png": title_plate(),
        "share_dialog_mark_blue.png": mark(SKY_LIGHT),
        "share_dialog_mark_pink_left.png": mark(PINK, 28),
        "share_dialog_mark_pink_right.png": mark(PINK, 28),
    }
    w, h = BUTTON
    out.update(button_set("dialog_ok_btn", w, h, PINK, "OK", 32))
    out.update(button_set("dialog_cancel_btn", w, h, GRAY, "キャンセル", 28))
    out.update(button_set("dialog_move_btn", w, h, SKY, "動画を見る", 28, icon=lambda i, x, y, c: symbol_play(i, x, y, 30, c)))
    out.update(button_set("dialog_review_btn", w, h, GOLD, "レビュー", 28, icon=lambda i, x, y, c: symbol_star(i, x, y, 30, WHITE)))
    out.update(button_set("dialog_twitter_btn", w, h, SKY, "シェアする", 28))
    out.update(button_set("dialog_empty_recovery", 380, 96, PINK, "動画でハート回復", 30,
                          icon=lambda i, x, y, c: symbol_heart(i, x, y, 34, WHITE, outline=None)))
    return out
