"""The game's icon: the lighthouse of the seaside town at dusk, its light a heart. One drawing at
512 x 512, scaled down for the desktop's hicolor sizes and the window icon."""
from PIL import Image

from . import paint as p

SIZE = 512
HICOLOR_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
WINDOW_ICON_SIZE = 64


def _tower(img):
    # A tapering tower on a rock, two rose bands, a gallery and the lamp room.
    base_y, top_y = 430, 200
    tower = p.polygon_mask(SIZE, SIZE, [(214, base_y), (298, base_y), (282, top_y), (230, top_y)])
    p.shadow(img, tower, offset=(6, 6), blur=6, alpha=70)
    p.fill(img, tower, p.CREAM)
    for y0, y1 in ((250, 290), (340, 380)):
        band = p.mask_multiply(tower, p.shape_mask(SIZE, SIZE, lambda d, s, a=y0, b=y1: d.rectangle(
            (0, a * s, SIZE * s, b * s), fill=255)))
        p.fill(img, band, p.ROSE)
    gallery = p.rrect_mask(SIZE, SIZE, (212, 184, 300, 202), 6)
    p.fill(img, gallery, p.ROSE_DARK)
    lamp_room = p.rrect_mask(SIZE, SIZE, (230, 124, 282, 186), 10)
    p.fill(img, lamp_room, p.LAVENDER_DARK)
    roof = p.polygon_mask(SIZE, SIZE, [(222, 128), (290, 128), (256, 92)])
    p.fill(img, roof, p.ROSE_DARK)
    rock = p.ellipse_mask(SIZE, SIZE, (150, 410, 362, 470))
    p.fill(img, rock, p.LAVENDER_DARK)


def _glow(img):
    # The light's halo: one colour whose alpha falls off from the lamp.
    glow = Image.new("RGBA", (320, 320), p.rgba(p.CREAM))
    glow.putalpha(p.radial_glow(320, p.WHITE, alpha=220, falloff=1.4).getchannel("A"))
    p.composite_at(img, glow, 256 - 160, 156 - 160)


def _light(img):
    heart = p.polygon_mask(SIZE, SIZE, p.heart_points(256, 156, 40, 36))
    p.fill(img, heart, p.PINK_LIGHT)


def _sea(img):
    waves = p.shape_mask(SIZE, SIZE, lambda d, s: d.rectangle((0, 440 * s, SIZE * s, SIZE * s), fill=255))
    p.fill(img, waves, p.vgradient(SIZE, SIZE, p.SKY, p.SKY_DARK))
    for y in (460, 482):
        crest = p.rrect_mask(SIZE, SIZE, (80 + (y - 460), y, 432 - (y - 460), y + 7), 4)
        p.fill(img, crest, p.rgba(p.SKY_LIGHT, 200))


def drawing():
    scene = p.multi_vgradient(SIZE, SIZE, [(0, p.LAVENDER), (0.55, p.PINK), (0.85, p.PEACH)])
    _glow(scene)
    _tower(scene)
    _light(scene)
    _sea(scene)
    # The scene seen through a rounded tile with a soft shadow, as desktop icons are.
    img = p.canvas(SIZE, SIZE)
    tile = p.rrect_mask(SIZE, SIZE, (16, 16, SIZE - 16, SIZE - 16), 96)
    p.shadow(img, tile, offset=(0, 6), blur=8, alpha=80)
    p.fill(img, tile, scene)
    return img


def _scaled(img, size):
    return img if size == SIZE else img.resize((size, size), Image.LANCZOS)


def hicolor():
    """{"NxN/apps/velinora.png": image} for packaging/icons/hicolor."""
    img = drawing()
    return {f"{n}x{n}/apps/velinora.png": _scaled(img, n) for n in HICOLOR_SIZES}


def window_icon():
    return {"velinora_icon.png": _scaled(drawing(), WINDOW_ICON_SIZE)}
