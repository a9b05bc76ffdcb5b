"""The jigsaw covers over the main picture.

The picture is a 3 x 3 grid of CELL x CELL cells ("puzzle_1.png" gives the cell size). Each inner
edge carries one knob, TAB units deep, owned by one of the two cells; the other cell has the
matching hole. A cover whose knob points left or up is drawn TAB units wider or taller on that side
and the game shifts it by TAB, so every cover lands on its cell and the knobs interlock.
"""
from PIL import ImageChops

from .paint import *  # noqa: F401,F403

CELL = 170
TAB = 62
GRID = 3

# Cover index -> image name (the game's table: cell i is column i % 3, row i // 3).
NAMES = [
    "puzzle_corner.png",
    "puzzle_up.png",
    "puzzle_corner_right.png",
    "puzzle_side_left.png",
    "puzzle_center.png",
    "puzzle_side_right.png",
    "puzzle_corner_bottomleft.png",
    "puzzle_under.png",
    "puzzle_corner_bottomright.png",
]

# Which cell owns the knob of each inner edge. Left/top knobs are only where the game shifts the
# cover (covers 1, 5, 7 left; 4, 6, 8 up); every other edge's knob belongs to the cell before it.
# (cell a, cell b, owner): a is left of / above b.
EDGES = [
    (0, 1, 1), (1, 2, 1), (3, 4, 3), (4, 5, 5), (6, 7, 7), (7, 8, 7),  # vertical edges
    (0, 3, 0), (3, 6, 6), (1, 4, 4), (4, 7, 4), (2, 5, 2), (5, 8, 8),  # horizontal edges
]

COLORS = [PINK, LAVENDER, SKY, MINT, ROSE, PEACH, LAVENDER, SKY, PINK]


def cell_xy(i):
    return (i % GRID) * CELL, (i // GRID) * CELL


def knob_polys(edge_a, edge_b, horizontal_edge, ox, oy, s):
    """Drawing commands of the knob on the edge between cells a and b, in a cover's pixels."""
    ax, ay = cell_xy(edge_a)
    if horizontal_edge:  # a above b: the edge is the bottom of a
        ex, ey = ax + CELL / 2, ay + CELL
    else:  # a left of b: the edge is the right side of a
        ex, ey = ax + CELL, ay + CELL / 2
    return ex - ox, ey - oy


def draw_knob(d, s, cx, cy, direction):
    """A knob from edge point (cx, cy) pointing along direction (dx, dy), TAB deep."""
    dx, dy = direction
    neck_w, neck_d, r = 34, 22, 25
    depth = TAB - r  # centre of the round head
    # Neck: a rectangle from slightly inside the edge to the head.
    px, py = -dy, dx  # perpendicular
    pts = []
    for along, across in ((-4, -neck_w / 2), (neck_d + 6, -neck_w / 2), (neck_d + 6, neck_w / 2), (-4, neck_w / 2)):
        pts.append(((cx + dx * along + px * across) * s, (cy + dy * along + py * across) * s))
    d.polygon(pts, fill=255)
    hx, hy = cx + dx * depth, cy + dy * depth
    d.ellipse(((hx - r) * s, (hy - r) * s, (hx + r) * s, (hy + r) * s), fill=255)


def cover_geometry(i):
    """(width, height, ox, oy): the image size and the cell's top-left corner inside it."""
    left = any(o == i and b == i and not h for a, b, o, h in _edges())
    top = any(o == i and b == i and h for a, b, o, h in _edges())
    right = any(o == i and a == i and not h for a, b, o, h in _edges())
    bottom = any(o == i and a == i and h for a, b, o, h in _edges())
    w = CELL + TAB * (left + right)
    h = CELL + TAB * (top + bottom)
    return w, h, TAB * left, TAB * top


def _edges():
    out = []
    for n, (a, b, o) in enumerate(EDGES):
        out.append((a, b, o, n >= 6))
    return out


def cover_mask(i):
    w, h, ox, oy = cover_geometry(i)
    cx0, cy0 = cell_xy(i)

    def body(d, s):
        d.rectangle((ox * s, oy * s, (ox + CELL) * s - 1, (oy + CELL) * s - 1), fill=255)
        for a, b, o, horiz in _edges():
            if o != i:
                continue
            ex, ey = knob_polys(a, b, horiz, cx0 - ox, cy0 - oy, s)
            direction = (0, 1) if horiz else (1, 0)
            if o == b:
                direction = (-direction[0], -direction[1])
            draw_knob(d, s, ex, ey, direction)

    def holes(d, s):
        for a, b, o, horiz in _edges():
            if i not in (a, b) or o == i:
                continue
            ex, ey = knob_polys(a, b, horiz, cx0 - ox, cy0 - oy, s)
            direction = (0, 1) if horiz else (1, 0)
            if o == b:
                direction = (-direction[0], -direction[1])
            draw_knob(d, s, ex, ey, direction)

    return ImageChops.subtract(shape_mask(w, h, body), shape_mask(w, h, holes)), (w, h, ox, oy)


def cover(i):
    mask, (w, h, ox, oy) = cover_mask(i)
    img = canvas(w, h)
    color = COLORS[i]
    fill(img, mask, WHITE)
    inner = mask_inset(mask, 4)
    fill(img, inner, vgradient(w, h, lighter(color, 0.55), lighter(color, 0.1)))
    # A quiet pattern of small hearts and a big question mark in the cell's middle.
    for k in range(6):
        x = ox + 26 + (k % 3) * 60
        y = oy + 30 + (k // 3) * 110
        symbol_heart(img, x, y, 16, rgba(WHITE, 150), outline=None)
    cx, cy = ox + CELL / 2, oy + CELL / 2
    clipped = canvas(w, h)
    draw_text(clipped, (cx, cy), "?", 50, WHITE, stroke=3, stroke_color=darker(color, 0.25))
    clipped.putalpha(ImageChops.multiply(clipped.getchannel("A"), inner))
    img.alpha_composite(clipped)
    return img


def cell_image():
    img = canvas(CELL, CELL)
    fill(img, rrect_mask(CELL, CELL, (0, 0, CELL, CELL), 8), rgba(LAVENDER_LIGHT))
    draw_text(img, (CELL / 2, CELL / 2), "1", 60, LAVENDER_DARK)
    return img


def images():
    out = {"puzzle_1.png": cell_image()}
    for i, name in enumerate(NAMES):
        out[name] = cover(i)
    return out
