#!/usr/bin/env python3
"""How fast the desktop game starts off-screen, and how much memory it holds.

Start to first frame: from just before the process is started until the screenshot of an
off-screen run of one frame appears (the file is opened right after that frame was drawn).
Peak RSS: the largest resident set of an off-screen run of --seconds of game time.
Each is run --runs times on a fresh data folder; the medians are printed.

    python3 tools/measure_start.py build-rel/app/velinora/velinora --runs 7
"""
import argparse
import os
import statistics
import subprocess
import tempfile
import time


def first_frame_ms(game, folder):
    shot = os.path.join(folder, "first.png")
    started = time.monotonic()
    process = subprocess.Popen([game, "--data-dir", os.path.join(folder, "data"), "--screenshot", shot,
                                "--after", "0"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    while not os.path.exists(shot):
        if process.poll() is not None and not os.path.exists(shot):
            raise SystemExit("the game ended without a screenshot")
        time.sleep(0.0002)
    elapsed = (time.monotonic() - started) * 1000
    process.wait()
    return elapsed


def peak_rss_mb(game, folder, seconds):
    process = subprocess.Popen([game, "--data-dir", os.path.join(folder, "data"), "--screenshot",
                                os.path.join(folder, "last.png"), "--after", str(seconds)],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    if status != 0:
        raise SystemExit("the game failed")
    return usage.ru_maxrss / 1024


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("game")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--seconds", type=float, default=60, help="game time of the memory run")
    args = parser.parse_args()
    starts, peaks = [], []
    for _ in range(args.runs):
        with tempfile.TemporaryDirectory(prefix="velinora_start_") as folder:
            starts.append(first_frame_ms(args.game, folder))
        with tempfile.TemporaryDirectory(prefix="velinora_rss_") as folder:
            peaks.append(peak_rss_mb(args.game, folder, args.seconds))
    print("start to first frame (ms): median %.1f  runs %s" % (statistics.median(starts),
                                                             " ".join("%.1f" % s for s in starts)))
    print("peak RSS over %g s (MB):   median %.1f  runs %s" % (args.seconds, statistics.median(peaks),
                                                             " ".join("%.1f" % p for p in peaks)))


if __name__ == "__main__":
    main()
