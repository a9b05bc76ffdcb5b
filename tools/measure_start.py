#!/usr/bin/env python3
"""How fast the desktop game starts off-screen, and how much memory it holds.

Start to first frame: from just before the process is started until the screenshot of an
off-screen run of one frame appears (the file is opened right after that frame was drawn).
Peak RSS: the largest resident set of an off-screen run of --seconds of game time.
Start in a window (--window, on an Xvfb display this script starts): from the game's exec to the
first picture it put on the X server (the first MIT-SHM PutImage request, both times taken by
strace), with the default renderer and real web pages.
Each is run --runs times on a fresh data folder; the medians are printed.

    python3 tools/measure_start.py build-rel/app/velinora/velinora --runs 7
    python3 tools/measure_start.py build-rel/app/velinora/velinora --window --display 52
"""
import argparse
import os
import signal
import statistics
import subprocess
import tempfile
import time

# An MIT-SHM PutImage request (major opcode 130, minor 3) as strace writes its first bytes.
PUT_IMAGE = 'iov_base="\\202\\3'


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


def window_first_frame_ms(game, folder, display):
    trace = os.path.join(folder, "trace.txt")
    env = dict(os.environ, DISPLAY=":%d" % display)
    process = subprocess.Popen(["strace", "-f", "--seccomp-bpf", "-ttt", "-e", "trace=execve,writev", "-o",
                                trace, game, "--data-dir", os.path.join(folder, "data")],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    deadline = time.monotonic() + 30
    game_pid = None
    try:
        while time.monotonic() < deadline:
            time.sleep(0.01)
            lines = open(trace, errors="replace").read().splitlines() if os.path.exists(trace) else []
            execs = [l.split() for l in lines if " execve(" in l]
            puts = [float(l.split()[1]) for l in lines if PUT_IMAGE in l]
            if execs:
                game_pid = int(execs[0][0])
            if execs and puts:
                return (puts[0] - float(execs[0][1])) * 1000
        raise SystemExit("no picture on the X server within 30 s")
    finally:
        # strace ends with the game it follows.
        if game_pid:
            os.kill(game_pid, signal.SIGTERM)
        else:
            process.terminate()
        process.wait()


def with_xvfb(display, run):
    server = subprocess.Popen(["Xvfb", ":%d" % display, "-screen", "0", "1080x1600x24", "-br"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(100):
            if os.path.exists("/tmp/.X11-unix/X%d" % display):
                break
            time.sleep(0.05)
        return run()
    finally:
        server.terminate()
        server.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("game")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--seconds", type=float, default=60, help="game time of the memory run")
    parser.add_argument("--window", action="store_true", help="measure the start in a window instead")
    parser.add_argument("--display", type=int, default=52, help="the Xvfb display number for --window")
    args = parser.parse_args()
    if args.window:
        def runs():
            times = []
            for _ in range(args.runs):
                with tempfile.TemporaryDirectory(prefix="velinora_window_") as folder:
                    times.append(window_first_frame_ms(args.game, folder, args.display))
            return times
        times = with_xvfb(args.display, runs)
        print("window, exec to first frame on the X server (ms): median %.1f  runs %s"
              % (statistics.median(times), " ".join("%.1f" % t for t in times)))
        return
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
