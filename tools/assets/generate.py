#!/usr/bin/python3
"""Draws every image, animation pack, sound and movie the game reads, and writes the server's
documents and the game's icon, under assets/, server/ and packaging/icons/ of the repository; all
of it is committed with this script, and a run leaves git clean.

Deterministic: the same script with the same Pillow, font, sox and ffmpeg gives the same files.
Run it with Debian's Python (python3-pil, fonts-ipafont-gothic, sox, ffmpeg):

    /usr/bin/python3 tools/assets/generate.py                    # everything
    /usr/bin/python3 tools/assets/generate.py --only ui          # one group
    /usr/bin/python3 tools/assets/generate.py --pictures ~/art   # hand-made pictures win
    /usr/bin/python3 tools/assets/generate.py --out /tmp/gen     # into another folder

Groups: ui (screens, dialogs, tutorials), pictures (chapter pictures, scenes, letters, ending),
puzzle (the jigsaw covers), anims (animation packs), sounds, movies, server (exp tables, ad
configuration, application info, pages), icon.
"""
import argparse
import io
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from vlart import anims, dialogs, icon, media, pictures, puzzle, screens, server_docs, tutorials, ui_main  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# Group name -> list of (folder under the repository root, producer of {file name: content}).
GROUPS = {
    "ui": [
        ("assets/image", ui_main.images),
        ("assets/image", dialogs.images),
        ("assets/image", screens.images),
        ("assets/image", tutorials.images),
    ],
    "pictures": [("assets/image", pictures.images)],
    "puzzle": [("assets/image", puzzle.images)],
    "anims": [("assets/ss5player", anims.part_images), ("assets/ss5player", anims.packs)],
    "sounds": [("assets/sound", media.sounds)],
    "movies": [("assets/movie", media.movies)],
    "server": [("server", server_docs.documents)],
    "icon": [("packaging/icons/hicolor", icon.hicolor), ("assets/image", icon.window_icon)],
}


def encode(name, item):
    """The bytes of one file, chosen by its extension and content."""
    if isinstance(item, bytes):
        return item
    if isinstance(item, str):
        return item.encode("utf-8")
    if name.endswith(".png"):
        if item.mode == "RGBA" and item.getchannel("A").getextrema()[0] == 255:
            item = item.convert("RGB")  # opaque pictures need no alpha channel
        buf = io.BytesIO()
        item.save(buf, "PNG", optimize=True)
        return buf.getvalue()
    if name.endswith(".jpg"):
        buf = io.BytesIO()
        item.convert("RGB").save(buf, "JPEG", quality=88, optimize=True)
        return buf.getvalue()
    if name.endswith(".ssbp"):
        return (json.dumps(item, ensure_ascii=False, indent=1, sort_keys=True) + "\n").encode("utf-8")
    raise ValueError(f"no encoder for {name}")


def write(root, folder, name, data):
    path = os.path.join(root, folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def hand_made(folder):
    """{file name: bytes} of the pictures in a folder of hand-made ones."""
    if not folder:
        return {}
    found = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isfile(path) and name.lower().endswith((".png", ".jpg")):
            with open(path, "rb") as f:
                found[name] = f.read()
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0].replace("\n", " "),
                                     epilog="Groups: " + ", ".join(sorted(GROUPS)) + ".")
    parser.add_argument("--only", choices=sorted(GROUPS), action="append", metavar="GROUP",
                        help="generate only this group (repeat for more): %(choices)s")
    parser.add_argument("--out", default=ROOT, metavar="DIR",
                        help="the folder that receives assets/, server/ and packaging/ (default: the repository)")
    parser.add_argument("--pictures", metavar="DIR",
                        help="a folder of hand-made pictures (.png, .jpg): each is written to assets/image/ in "
                             "place of the generated picture of the same name")
    parser.add_argument("--quiet", action="store_true", help="print only the total")
    args = parser.parse_args()
    if args.pictures and not os.path.isdir(args.pictures):
        parser.error(f"--pictures: no folder {args.pictures}")
    mine = hand_made(args.pictures)
    total = 0
    for group in args.only or sorted(GROUPS):
        for folder, producer in GROUPS[group]:
            for name, item in sorted(producer().items()):
                taken = folder == "assets/image" and name in mine
                data = mine.pop(name) if taken else encode(name, item)
                write(args.out, folder, name, data)
                total += len(data)
                if not args.quiet:
                    print(f"{folder}/{name} {len(data)} bytes{' (hand-made)' if taken else ''}")
    # Hand-made pictures the generator does not draw (a new chapter's) go in beside the others.
    if not args.only or "pictures" in args.only:
        for name, data in sorted(mine.items()):
            write(args.out, "assets/image", name, data)
            total += len(data)
            if not args.quiet:
                print(f"assets/image/{name} {len(data)} bytes (hand-made)")
    print(f"total {total} bytes")


if __name__ == "__main__":
    main()
