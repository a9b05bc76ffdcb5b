"""The five one-time tutorial overlays of the main screen: a dimmed screen with a speech panel."""
from .paint import *  # noqa: F401,F403

W, H = 640, 1140

TEXTS = [
    ("ようこそ！", "ハートのボタンをタップすると\n経験値がたまって\n物語がすこしずつひらくよ"),
    ("ハートゲージ", "タップするたびに\nハートがひとつ減るよ\n12秒でひとつ回復するよ"),
    ("ハートがからっぽ", "少し待つか\n動画を見てハートを回復しよう"),
    ("長押しもできるよ", "ボタンを押したままにすると\n自動でタップしてくれるよ"),
    ("思い出アルバム", "ひらいた章は\n「思い出」からいつでも\n読みかえせるよ"),
]


def tutorial(kind):
    title, body = TEXTS[kind - 1]
    img = canvas(W, H, (30, 20, 40, 150))
    pw, ph = 560, 420
    card = panel(pw, ph, 34, CREAM, border=WHITE, border_width=6,
                 inner=vgradient(pw, ph, (255, 253, 250), (255, 238, 244)))
    draw_text(card, (pw / 2, 70), title, 38, ROSE_DARK)
    draw_text(card, (pw / 2, 210), body, 28, TEXT_GRAY, spacing=16)
    draw_text(card, (pw / 2, ph - 56), "タップしてとじる", 22, LAVENDER_DARK)
    symbol_heart(card, 50, 70, 30, PINK, outline=WHITE)
    symbol_heart(card, pw - 50, 70, 30, PINK, outline=WHITE)
    paste_center(img, card, (W / 2, H / 2))
    draw_text(img, (W / 2, H / 2 - ph / 2 - 40), f"TIPS {kind}/5", 26, WHITE)
    return img


def images():
    return {f"tutorial_{k}.png": tutorial(k) for k in range(1, 6)}
