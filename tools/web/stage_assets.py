#!/usr/bin/env python3
"""Lays out the browser build's files from the tree's assets and server documents.

WEB_DIR is what a host serves: the assets whole (pictures, sounds, movies, the font) for the browser
to fetch on demand, and the server documents beside the page. FS_DIR goes into the module's own file
system, for what the engine reads at once: text files whole, pictures cut to the header that carries
their size, sounds and movies as empty files (the browser plays them from their URLs), and the font
reduced to the tables the engine measures text with.

    stage_assets.py ASSETS_DIR SERVER_DIR FONT_FILE FONT_NAME WEB_DIR FS_DIR
"""
import os
import shutil
import struct
import sys

PLAYED = {".mp3", ".ogg", ".wav", ".mp4", ".webm"}
MEASURED_TABLES = [b"cmap", b"head", b"hhea", b"hmtx", b"maxp", b"OS/2"]


def png_header(data):
    # Signature and the IHDR chunk, which must come first.
    return data[:33]


def jpeg_header(data):
    # Every segment up to the end of the start-of-frame one, which carries the size.
    at = 2
    while at + 4 <= len(data):
        if data[at] != 0xFF:
            break
        marker = data[at + 1]
        if marker == 0xFF:
            at += 1
            continue
        if marker == 0x01 or 0xD0 <= marker <= 0xD7:
            at += 2
            continue
        length = struct.unpack(">H", data[at + 2:at + 4])[0]
        end = at + 2 + length
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            return data[:end]
        at = end
    return data


def measured_font(data):
    """A font file holding only the tables the engine measures with."""
    count = struct.unpack(">H", data[4:6])[0]
    tables = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        tables[tag] = data[offset:offset + length]
    kept = [t for t in MEASURED_TABLES if t in tables]
    out = bytearray(data[:4] + struct.pack(">HHHH", len(kept), 0, 0, 0))
    offset = 12 + 16 * len(kept)
    body = bytearray()
    for tag in kept:
        table = tables[tag]
        out += struct.pack(">4sIII", tag, 0, offset + len(body), len(table))
        body += table + b"\0" * (-len(table) % 4)
    return bytes(out + body)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path, "wb") as f:
        f.write(data)


def engine_copy(name, data):
    ext = os.path.splitext(name)[1].lower()
    if ext == ".png":
        return png_header(data)
    if ext in (".jpg", ".jpeg"):
        return jpeg_header(data)
    if ext in PLAYED:
        return b""
    return data


def main():
    assets, server, font, font_name, web_dir, fs_dir = sys.argv[1:7]
    for root, _, files in os.walk(assets):
        for name in files:
            source = os.path.join(root, name)
            relative = os.path.relpath(source, assets)
            with open(source, "rb") as f:
                data = f.read()
            write(os.path.join(web_dir, "assets", relative), data)
            write(os.path.join(fs_dir, "assets", relative), engine_copy(name, data))
    with open(font, "rb") as f:
        font_data = f.read()
    write(os.path.join(web_dir, "assets", "fonts", font_name), font_data)
    write(os.path.join(fs_dir, "assets", "fonts", font_name), measured_font(font_data))
    for root, _, files in os.walk(server):
        for name in files:
            source = os.path.join(root, name)
            target = os.path.join(web_dir, os.path.relpath(source, server))
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(source, target)


if __name__ == "__main__":
    main()
