"""Drawing primitives shared by every asset: palette, antialiased shapes, gradients, text, buttons.

Shapes are drawn on a supersampled mask and scaled down, which gives smooth edges without any
antialiasing support in ImageDraw itself.
"""
import math

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

FONT_PATH = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
SS = 4  # supersampling factor of shape masks

# The pastel palette every screen draws from.
WHITE = (255, 255, 255)
CREAM = (255, 249, 240)
PINK = (246, 160, 190)
PINK_LIGHT = (255, 218, 230)
ROSE = (229, 102, 143)
ROSE_DARK = (190, 70, 112)
LAVENDER = (186, 160, 228)
LAVENDER_LIGHT = (232, 222, 250)
LAVENDER_DARK = (128, 100, 178)
MINT = (128, 208, 186)
MINT_LIGHT = (214, 242, 232)
MINT_DARK = (72, 158, 138)
SKY = (124, 180, 236)
SKY_LIGHT = (212, 232, 252)
SKY_DARK = (64, 124, 196)
PEACH = (255, 190, 150)
PEACH_DARK = (226, 128, 84)
GOLD = (248, 204, 92)
GOLD_DARK = (206, 150, 40)
GRAY = (184, 184, 194)
GRAY_DARK = (128, 128, 142)
TEXT_GRAY = (111, 118, 127)

_fonts = {}


def font(size):
    if size not in _fonts:
        _fonts[size] = ImageFont.truetype(FONT_PATH, size)
    return _fonts[size]


def rgba(color, alpha=255):
    return tuple(color[:3]) + (alpha,)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def darker(color, amount=0.25):
    return mix(color, (0, 0, 0), amount)


def lighter(color, amount=0.35):
    return mix(color, WHITE, amount)


def canvas(w, h, color=(0, 0, 0, 0)):
    return Image.new("RGBA", (w, h), color)


# ---- masks -------------------------------------------------------------------------------------


def shape_mask(w, h, draw_fn):
    """An L mask of w x h; draw_fn(draw, s) draws in white with coordinates multiplied by s."""
    big = Image.new("L", (w * SS, h * SS), 0)
    draw_fn(ImageDraw.Draw(big), SS)
    return big.resize((w, h), Image.LANCZOS)


def rrect_mask(w, h, box, radius):
    x0, y0, x1, y1 = box
    return shape_mask(
        w, h, lambda d, s: d.rounded_rectangle((x0 * s, y0 * s, x1 * s - 1, y1 * s - 1), radius * s, fill=255)
    )


def ellipse_mask(w, h, box):
    x0, y0, x1, y1 = box
    return shape_mask(w, h, lambda d, s: d.ellipse((x0 * s, y0 * s, x1 * s - 1, y1 * s - 1), fill=255))


def polygon_mask(w, h, points):
    return shape_mask(w, h, lambda d, s: d.polygon([(x * s, y * s) for x, y in points], fill=255))


def heart_points(cx, cy, width, height, steps=120):
    """A heart outline centred on (cx, cy), fitting width x height, point up = y smaller."""
    pts = []
    for i in range(steps):
        t = 2 * math.pi * i / steps
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((x, y))
    # The raw curve spans x -16..16 and y -17..12 (y up); map it onto the box.
    return [(cx + x / 32 * width, cy - (y + 2.5) / 29.5 * height) for x, y in pts]


def star_points(cx, cy, outer, inner, count=5, rotation=-90):
    pts = []
    for i in range(count * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(rotation + i * 180 / count)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def sparkle_points(cx, cy, radius, waist=0.22):
    """A four-pointed twinkle: long points on the axes, a thin waist between them."""
    return star_points(cx, cy, radius, radius * waist, count=4, rotation=-90)


def mask_inset(mask, pixels):
    """Shrinks a mask by about `pixels` (used for borders drawn inside a shape)."""
    if pixels <= 0:
        return mask
    size = 2 * pixels + 1
    return mask.filter(ImageFilter.MinFilter(size if size % 2 else size + 1))


def mask_grow(mask, pixels):
    size = 2 * pixels + 1
    return mask.filter(ImageFilter.MaxFilter(size))


def mask_multiply(a, b):
    return ImageChops.multiply(a, b)


# ---- paints ------------------------------------------------------------------------------------


def vgradient(w, h, top, bottom):
    ramp = Image.linear_gradient("L").resize((w, h), Image.BILINEAR)
    top_img = Image.new("RGBA", (w, h), rgba(top, top[3] if len(top) > 3 else 255))
    bottom_img = Image.new("RGBA", (w, h), rgba(bottom, bottom[3] if len(bottom) > 3 else 255))
    return Image.composite(bottom_img, top_img, ramp)


def hgradient(w, h, left, right):
    return vgradient(h, w, left, right).transpose(Image.ROTATE_270).transpose(Image.FLIP_LEFT_RIGHT)


def multi_vgradient(w, h, stops):
    """Vertical gradient through (position 0..1, colour) stops."""
    column = Image.new("RGBA", (1, h))
    px = column.load()
    for y in range(h):
        t = y / max(1, h - 1)
        for i in range(len(stops) - 1):
            p0, c0 = stops[i]
            p1, c1 = stops[i + 1]
            if t <= p1 or i == len(stops) - 2:
                u = 0 if p1 == p0 else min(1, max(0, (t - p0) / (p1 - p0)))
                px[0, y] = mix(c0, c1, u) + (255,)
                break
    return column.resize((w, h), Image.NEAREST)


def radial_glow(size, color, alpha=255, falloff=2.0):
    """A round glow: full colour in the middle fading to transparent at the edge."""
    img = canvas(size, size)
    r = size / 2
    mask = Image.new("L", (size, size), 0)
    mp = mask.load()
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - r, y + 0.5 - r) / r
            if d < 1:
                mp[x, y] = int(alpha * (1 - d) ** falloff)
    img.paste(Image.new("RGBA", (size, size), rgba(color)), (0, 0), mask)
    return img


def fill(img, mask, paint, offset=(0, 0)):
    """Paints `paint` (a colour or an RGBA image of the mask's size) through `mask` onto img."""
    if isinstance(paint, tuple):
        layer = Image.new("RGBA", mask.size, rgba(paint, paint[3] if len(paint) > 3 else 255))
    else:
        layer = paint
    alpha = ImageChops.multiply(layer.getchannel("A"), mask)
    layer = layer.copy()
    layer.putalpha(alpha)
    tmp = canvas(*img.size)
    tmp.paste(layer, offset)
    img.alpha_composite(tmp)


def shadow(img, mask, offset=(0, 4), blur=4, color=(90, 60, 90), alpha=90):
    s = mask.point(lambda v: v * alpha // 255).filter(ImageFilter.GaussianBlur(blur))
    layer = Image.new("RGBA", mask.size, rgba(color))
    layer.putalpha(s)
    tmp = canvas(*img.size)
    tmp.paste(layer, offset)
    img.alpha_composite(tmp)


def gloss(img, mask, box, alpha=110):
    """A soft white highlight ellipse clipped to mask (the shine on top of a button)."""
    w, h = img.size
    hl = ellipse_mask(w, h, box).filter(ImageFilter.GaussianBlur(2))
    hl = ImageChops.multiply(hl, mask).point(lambda v: v * alpha // 255)
    fill(img, hl, WHITE)


# ---- text --------------------------------------------------------------------------------------


def text_size(text, size):
    box = font(size).getbbox(text)
    return box[2] - box[0], box[3] - box[1]


def draw_text(img, center, text, size, color, stroke=0, stroke_color=None, spacing=6):
    """Draws text (lines split at \\n) centred on `center`."""
    d = ImageDraw.Draw(img)
    f = font(size)
    d.multiline_text(
        center,
        text,
        font=f,
        fill=rgba(color),
        anchor="mm",
        align="center",
        spacing=spacing,
        stroke_width=stroke,
        stroke_fill=rgba(stroke_color or color),
    )


def fit_size(text, size, max_width):
    while size > 10 and text_size(text, size)[0] > max_width:
        size -= 1
    return size


# ---- composite pieces --------------------------------------------------------------------------


def panel(w, h, radius, body, border=WHITE, border_width=4, inner=None, shadow_alpha=70, margin=6):
    """A rounded panel with a drop shadow, a border and an optional inner gradient."""
    img = canvas(w, h)
    outer = rrect_mask(w, h, (margin, margin - 2, w - margin, h - margin - 2), radius)
    shadow(img, outer, offset=(0, 3), blur=margin / 2, alpha=shadow_alpha)
    fill(img, outer, border)
    inner_mask = rrect_mask(
        w,
        h,
        (margin + border_width, margin - 2 + border_width, w - margin - border_width, h - margin - 2 - border_width),
        max(2, radius - border_width),
    )
    fill(img, inner_mask, inner if inner is not None else vgradient(w, h, lighter(body, 0.45), body))
    return img


def pill_button(w, h, color, caption=None, state="normal", caption_size=28, icon=None, radius=None):
    """A rounded button in normal, pressed or disabled state with an optional caption and icon.

    icon is a function icon(img, cx, cy, colour) drawing a small symbol left of the caption.
    """
    if state == "disabled":
        color = GRAY
    base = darker(color, 0.18) if state == "pressed" else color
    img = canvas(w, h)
    r = radius if radius is not None else (h - 10) // 2
    drop = 2 if state == "pressed" else 5
    top = 3 + (3 if state == "pressed" else 0)
    body = rrect_mask(w, h, (4, top, w - 4, h - drop - 2), r)
    foot = rrect_mask(w, h, (4, top + drop, w - 4, h - 2), r)
    shadow(img, foot, offset=(0, 2), blur=2, alpha=70)
    fill(img, foot, darker(base, 0.28))
    fill(img, body, WHITE)
    inner = mask_inset(body, 3)
    fill(img, inner, vgradient(w, h, lighter(base, 0.4), base))
    if state != "pressed":
        gloss(img, inner, (14, top + 2, w - 14, top + (h - drop) * 0.45), alpha=95)
    cy = top + (h - drop - 2 - top) / 2
    if caption:
        size = fit_size(caption, caption_size, w - 40 - (h * 0.6 if icon else 0))
        tw = text_size(caption, size)[0]
        cx = w / 2
        if icon:
            cx += h * 0.22
            icon(img, cx - tw / 2 - h * 0.3, cy, darker(base, 0.35))
        draw_text(img, (cx, cy), caption, size, WHITE, stroke=2, stroke_color=darker(base, 0.35))
    elif icon:
        icon(img, w / 2, cy, darker(base, 0.35))
    return img


def button_set(prefix, w, h, color, caption, caption_size=28, icon=None, disabled=False):
    """The normal/pressed (and optionally disabled) images of one button, keyed by file name."""
    out = {
        f"{prefix}.png": pill_button(w, h, color, caption, "normal", caption_size, icon),
        f"{prefix}_tap.png": pill_button(w, h, color, caption, "pressed", caption_size, icon),
    }
    if disabled:
        out[f"{prefix}_disabled.png"] = pill_button(w, h, color, caption, "disabled", caption_size, icon)
    return out


def paste_center(img, piece, center):
    composite_at(img, piece, int(round(center[0] - piece.width / 2)), int(round(center[1] - piece.height / 2)))


# ---- small symbols (drawn in a box around a centre) ---------------------------------------------


def _local(draw_fn):
    """Runs a symbol on a small canvas around its centre: masks stay small on big images."""

    def wrapper(img, cx, cy, size, *args, **kwargs):
        half = int(size * 1.2) + 4
        ox, oy = int(cx) - half, int(cy) - half
        piece = canvas(2 * half, 2 * half)
        draw_fn(piece, cx - ox, cy - oy, size, *args, **kwargs)
        composite_at(img, piece, ox, oy)

    return wrapper


def composite_at(img, piece, x, y):
    """alpha_composite of piece with its top-left at (x, y); parts outside img are clipped."""
    sx, sy = max(0, -x), max(0, -y)
    x0, y0 = max(0, x), max(0, y)
    x1, y1 = min(img.width, x + piece.width), min(img.height, y + piece.height)
    if x1 > x0 and y1 > y0:
        img.alpha_composite(piece, (x0, y0), (sx, sy, sx + x1 - x0, sy + y1 - y0))


@_local
def symbol_heart(img, cx, cy, size, color, outline=WHITE, outline_width=2):
    w, h = img.size
    m = polygon_mask(w, h, heart_points(cx, cy, size, size * 0.9))
    if outline:
        fill(img, mask_grow(m, outline_width), outline)
    fill(img, m, color)


@_local
def symbol_play(img, cx, cy, size, color):
    w, h = img.size
    r = size / 2
    circle = ellipse_mask(w, h, (cx - r, cy - r, cx + r, cy + r))
    fill(img, circle, WHITE)
    tri = polygon_mask(w, h, [(cx - r * 0.3, cy - r * 0.45), (cx - r * 0.3, cy + r * 0.45), (cx + r * 0.5, cy)])
    fill(img, tri, color)


@_local
def symbol_star(img, cx, cy, size, color):
    w, h = img.size
    fill(img, polygon_mask(w, h, star_points(cx, cy, size / 2, size / 4.6)), color)


@_local
def symbol_sparkle(img, cx, cy, size, color):
    w, h = img.size
    fill(img, polygon_mask(w, h, sparkle_points(cx, cy, size / 2)), color)


@_local
def symbol_gear(img, cx, cy, size, color, hole_color=None):
    w, h = img.size
    teeth = 8
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        r = size / 2 if (i % 4) in (0, 1) else size / 2 * 0.76
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    fill(img, polygon_mask(w, h, pts), color)
    hr = size * 0.17
    fill(img, ellipse_mask(w, h, (cx - hr, cy - hr, cx + hr, cy + hr)), hole_color or WHITE)


@_local
def symbol_arrow(img, cx, cy, size, color, direction):
    """A chunky arrow pointing left (-1) or right (+1)."""
    w, h = img.size
    s = size / 2
    d = direction
    pts = [
        (cx + d * s, cy),
        (cx + d * s * 0.1, cy - s * 0.8),
        (cx + d * s * 0.1, cy - s * 0.32),
        (cx - d * s, cy - s * 0.32),
        (cx - d * s, cy + s * 0.32),
        (cx + d * s * 0.1, cy + s * 0.32),
        (cx + d * s * 0.1, cy + s * 0.8),
    ]
    fill(img, polygon_mask(w, h, pts), color)


@_local
def symbol_house(img, cx, cy, size, color):
    w, h = img.size
    s = size / 2
    roof = [(cx, cy - s), (cx + s, cy - s * 0.05), (cx - s, cy - s * 0.05)]
    fill(img, polygon_mask(w, h, roof), color)
    fill(img, rrect_mask(w, h, (cx - s * 0.68, cy - s * 0.2, cx + s * 0.68, cy + s * 0.9), 3), color)
    fill(img, rrect_mask(w, h, (cx - s * 0.2, cy + s * 0.25, cx + s * 0.2, cy + s * 0.9), 2), WHITE)


@_local
def symbol_lock(img, cx, cy, size, color, shackle_open=0):
    w, h = img.size
    s = size / 2
    sw = max(3, size * 0.11)
    lift = shackle_open * s * 0.5
    arc = shape_mask(
        w,
        h,
        lambda d, k: d.arc(
            ((cx - s * 0.52) * k, (cy - s * 1.0 - lift) * k, (cx + s * 0.52) * k, (cy + s * 0.1 - lift) * k),
            180,
            360,
            fill=255,
            width=int(sw * k),
        ),
    )
    legs = shape_mask(
        w,
        h,
        lambda d, k: (
            d.rectangle(((cx - s * 0.52) * k, (cy - s * 0.45 - lift) * k, (cx - s * 0.52 + sw) * k, (cy) * k), fill=255),
            d.rectangle(((cx + s * 0.52 - sw) * k, (cy - s * 0.45 - lift) * k, (cx + s * 0.52) * k, (cy) * k), fill=255),
        ),
    )
    fill(img, arc, color)
    fill(img, legs, color)
    fill(img, rrect_mask(w, h, (cx - s * 0.78, cy - s * 0.1, cx + s * 0.78, cy + s * 0.95), size * 0.12), color)
    kr = size * 0.09
    fill(img, ellipse_mask(w, h, (cx - kr, cy + s * 0.2, cx + kr, cy + s * 0.2 + 2 * kr)), WHITE)
    fill(img, rrect_mask(w, h, (cx - kr * 0.45, cy + s * 0.3, cx + kr * 0.45, cy + s * 0.7), 1), WHITE)
