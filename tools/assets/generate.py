#!/usr/bin/python3
"""Draws every image, animation pack, sound and movie the game reads, and writes the server's
documents, and the game's icon. Output goes under assets/, server/ and packaging/icons/; all of it is committed with this script.

Deterministic: the same script with the same Pillow, font, sox and ffmpeg gives the same files.
Run it with Debian's Python (python3-pil, fonts-ipafont-gothic, sox, ffmpeg):

    /usr/bin/python3 tools/assets/generate.py               # everything
    /usr/bin/python3 tools/assets/generate.py --only ui     # one group (see --help)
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


def write(folder, name, data):
    path = os.path.join(ROOT, folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--only", choices=sorted(GROUPS), action="append", help="generate only this group")
    parser.add_argument("--quiet", action="store_true", help="print only the total")
    args = parser.parse_args()
    total = 0
    for group in args.only or sorted(GROUPS):
        for folder, producer in GROUPS[group]:
            for name, item in sorted(producer().items()):
                data = encode(name, item)
                write(folder, name, data)
                total += len(data)
                if not args.quiet:
                    print(f"{folder}/{name} {len(data)} bytes")
    print(f"total {total} bytes")


if __name__ == "__main__":
    main()
