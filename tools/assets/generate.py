#!/usr/bin/python3
"""Draws every image and animation pack the game reads and writes them under assets/.

Deterministic: the same script on the same Pillow and font gives the same files. Run it with Debian's
Python (it needs python3-pil and fonts-ipafont-gothic):

    /usr/bin/python3 tools/assets/generate.py            # everything
    /usr/bin/python3 tools/assets/generate.py --only ui  # one group: ui, pictures, puzzle, anims
"""
import argparse
import io
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from vlart import anims, dialogs, pictures, puzzle, screens, tutorials, ui_main  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

# Group name -> (folder under assets/, producer of {file name: image or JSON-able object}).
GROUPS = {
    "ui": [
        ("image", ui_main.images),
        ("image", dialogs.images),
        ("image", screens.images),
        ("image", tutorials.images),
    ],
    "pictures": [("image", pictures.images)],
    "puzzle": [("image", puzzle.images)],
    "anims": [("ss5player", anims.part_images), ("ss5player", anims.packs)],
}


def encode(name, item):
    """The bytes of one asset file, chosen by its extension."""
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
    path = os.path.join(ASSETS, folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--only", choices=sorted(GROUPS), action="append", help="generate only this group")
    args = parser.parse_args()
    total = 0
    for group in args.only or sorted(GROUPS):
        for folder, producer in GROUPS[group]:
            for name, item in sorted(producer().items()):
                data = encode(name, item)
                write(folder, name, data)
                total += len(data)
                print(f"{folder}/{name} {len(data)} bytes")
    print(f"total {total} bytes")


if __name__ == "__main__":
    main()
