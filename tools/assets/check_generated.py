#!/usr/bin/python3
"""Runs generate.py into a temporary folder and compares every file it writes with the one
committed in the repository: the generator must reproduce the tree exactly.

    /usr/bin/python3 tools/assets/check_generated.py     # exit 0: the same; 1: files differ;
                                                         # 77: Pillow, sox or ffmpeg is missing
"""
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))


def main():
    try:
        import PIL  # noqa: F401
    except ImportError:
        print("no Pillow for this Python: skipped")
        return 77
    for tool in ("sox", "ffmpeg"):
        if not shutil.which(tool):
            print(f"no {tool}: skipped")
            return 77
    with tempfile.TemporaryDirectory(prefix="velinora_generated_") as out:
        subprocess.run([sys.executable, os.path.join(HERE, "generate.py"), "--out", out, "--quiet"], check=True)
        written = sorted(os.path.relpath(os.path.join(folder, name), out)
                         for folder, _, names in os.walk(out) for name in names)
        differ = [path for path in written
                  if not os.path.isfile(os.path.join(ROOT, path))
                  or not filecmp.cmp(os.path.join(out, path), os.path.join(ROOT, path), shallow=False)]
    for path in differ:
        print(f"differs from the tree: {path}")
    print(f"{len(written)} files generated, {len(differ)} differ")
    return 1 if differ or not hand_made_pictures_win() else 0


def hand_made_pictures_win():
    """A folder of hand-made pictures: one takes a generated picture's place, one is added."""
    with tempfile.TemporaryDirectory(prefix="velinora_hand_made_") as mine, \
            tempfile.TemporaryDirectory(prefix="velinora_generated_") as out:
        drawn = {"main_story_1.png": b"hand-made chapter picture", "main_story_11.png": b"a new chapter"}
        for name, data in drawn.items():
            with open(os.path.join(mine, name), "wb") as f:
                f.write(data)
        subprocess.run([sys.executable, os.path.join(HERE, "generate.py"), "--only", "pictures", "--pictures", mine,
                        "--out", out, "--quiet"], check=True)
        wrong = []
        for name, data in drawn.items():
            with open(os.path.join(out, "assets/image", name), "rb") as f:
                if f.read() != data:
                    wrong.append(name)
        if not filecmp.cmp(os.path.join(out, "assets/image/main_story_2.png"),
                           os.path.join(ROOT, "assets/image/main_story_2.png"), shallow=False):
            wrong.append("main_story_2.png (not hand-made: the generated one)")
    for name in wrong:
        print(f"--pictures: {name} is not the hand-made one")
    return not wrong


if __name__ == "__main__":
    sys.exit(main())
