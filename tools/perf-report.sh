#!/usr/bin/env bash
# Every speed and memory figure of the game in one table: a release build, the benchmarks (medians
# of three runs), the start-up and memory of an off-screen run, and the window's CPU under Xvfb.
# Each time is also given as a ratio to BM_FrameCopy (one whole frame copied) measured in the same
# run, beside its target, with the load average, so a figure taken on a busy machine says so.
#
#   bash tools/perf-report.sh            # everything (the paced store benchmark takes ~3 minutes)
#   bash tools/perf-report.sh --quick    # without the paced store benchmark
set -euo pipefail
cd "$(dirname "$0")/.."
QUICK=0
[ "${1:-}" = "--quick" ] && QUICK=1
BUILD=${VELINORA_PERF_BUILD:-build-rel}
jobs=${VELINORA_JOBS:-$(nproc)}

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j "$jobs" --target velinora velinora_bench >/dev/null
GAME="$BUILD/app/velinora/velinora"
BENCH="$BUILD/bench/velinora_bench"
OUT=$(mktemp -d /tmp/velinora_perf_XXXXXX)
trap 'rm -rf "$OUT"' EXIT

LOAD_BEFORE=$(cut -d' ' -f1-3 /proc/loadavg)
"$BENCH" --benchmark_filter='BM_FrameCopy|BM_Sdl|BM_MainSceneFrame|BM_WebPage' \
  --benchmark_repetitions=3 --benchmark_out="$OUT/bench.json" --benchmark_out_format=json \
  >/dev/null 2>"$OUT/bench.err" || true
if [ "$QUICK" = 0 ]; then
  "$BENCH" --benchmark_filter='BM_RefillWritesPacedAt60fps/10000/0' \
    --benchmark_out="$OUT/store.json" --benchmark_out_format=json >/dev/null 2>&1 || true
fi
python3 tools/measure_start.py "$GAME" --runs 5 >"$OUT/start.txt" 2>&1 || true
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  python3 tools/measure_start.py "$GAME" --window --display 59 --runs 5 >"$OUT/window_start.txt" 2>&1 || true
  bash tools/measure_window.sh "$GAME" 57 10 >"$OUT/window.txt" 2>&1 || true
  # Real web pages need a display, and a process of their own: their window stays on X.
  Xvfb :58 -screen 0 1080x1600x24 >/dev/null 2>&1 &
  XVFB=$!
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X58 ] && break; sleep 0.1; done
  DISPLAY=:58 "$BENCH" --benchmark_filter='BM_SdlRealWebPage' --benchmark_repetitions=3 \
    --benchmark_out="$OUT/pages.json" --benchmark_out_format=json >/dev/null 2>&1 || true
  kill "$XVFB" 2>/dev/null || true
fi
LOAD_AFTER=$(cut -d' ' -f1-3 /proc/loadavg)

python3 - "$OUT" "$LOAD_BEFORE" "$LOAD_AFTER" "$(nproc)" <<'PY'
import json, os, re, sys

out, load_before, load_after, cores = sys.argv[1:]


def benchmarks(name):
    path = os.path.join(out, name)
    if not os.path.exists(path):
        return {}
    runs = {}
    for b in json.load(open(path)).get("benchmarks", []):
        key = b["run_name"]
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                runs[key] = b
        else:
            runs.setdefault(key, b)
    return runs


runs = {**benchmarks("bench.json"), **benchmarks("store.json"), **benchmarks("pages.json")}
to_ms = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def ms(name, field="real_time"):
    b = runs.get(name)
    if not b:
        return None
    if field != "real_time":
        return b.get(field)
    return b["real_time"] * to_ms[b.get("time_unit", "ns")]


copy = ms("BM_FrameCopy/real_time")


def find(pattern, text):
    m = re.search(pattern, text)
    return float(m.group(1)) if m else None


def text(name):
    path = os.path.join(out, name)
    return open(path).read() if os.path.exists(path) else ""


def micro(value):
    return None if value is None else value * 1000


start, window, window_start = text("start.txt"), text("window.txt"), text("window_start.txt")
rows = [
    # figure, value, unit, target (same unit), a time to put against the copy
    ("BM_FrameCopy (the floor)", copy, "ms", None, True),
    ("off-screen start to first frame", find(r"first frame \(ms\): median ([\d.]+)", start), "ms", 60, False),
    ("peak RSS over 60 s off-screen", find(r"peak RSS .*median ([\d.]+)", start), "MB", 80, False),
    ("window: exec to first frame on the X server", find(r"median ([\d.]+)", window_start), "ms", 120, False),
    ("window: idle main screen, process tree", find(r"idle ([\d.]+) core", window), "core", 0.03, False),
    ("window: tapping, process tree", find(r"tapping ([\d.]+) core", window), "core", 0.10, False),
    ("window: resident, process tree", find(r"core, (\d+) MB", window), "MB", None, False),
    ("main screen frame, first launch, idle", ms("BM_SdlMainScreenFrame/0/0/real_time"), "ms", None, True),
    ("main screen frame, first launch, drawn whole", ms("BM_SdlMainScreenFrame/2/0/real_time"), "ms", None, True),
    ("main screen frame, returning, idle", ms("BM_SdlMainScreenFrame/0/1/real_time"), "ms", None, True),
    ("main screen frame, returning, tapping", ms("BM_SdlMainScreenFrame/1/1/real_time"), "ms", None, True),
    ("main screen frame, returning, drawn whole", ms("BM_SdlMainScreenFrame/2/1/real_time"), "ms", None, True),
    ("splash to main screen, longest frame in 5 s",
     ms("BM_SdlSplashToMainScreen/iterations:1/repeats:5/manual_time"), "ms", 20, True),
    ("main screen step (headless)", micro(ms("BM_MainSceneFrame")), "us", None, False),
    ("main screen step with the fever mark up", micro(ms("BM_MainSceneFrameFever")), "us", None, False),
    ("movie playing, mean frame", ms("BM_SdlMoviePlaying/iterations:600/manual_time"), "ms", 1.0, True),
    ("movie playing, longest frame", ms("BM_SdlMoviePlaying/iterations:600/manual_time", "max_ms"), "ms", 2.0, True),
    ("movie, frame that opens it", ms("BM_SdlMoviePlaying/iterations:600/manual_time", "start_ms"), "ms", None, True),
    ("10 still sprites, both ends moving", ms("BM_SdlNodeCount/sprites_moving/10/real_time"), "ms", None, True),
    ("1,000 still sprites, both ends moving", ms("BM_SdlNodeCount/sprites_moving/1000/real_time"), "ms", 0.35, True),
    ("4,000 still sprites, both ends moving", ms("BM_SdlNodeCount/sprites_moving/4000/real_time"), "ms", 1.2, True),
    ("1,000 still labels, both ends changing", ms("BM_SdlNodeCount/labels_changing/1000/real_time"), "ms", None, True),
    ("story effect pulsing over a page", ms("BM_SdlStoryEffectPulse/real_time"), "ms", 0.6, True),
    ("store: 10,000 refill writes at 60 fps, max",
     (ms("BM_RefillWritesPacedAt60fps/10000/0/iterations:1/real_time", "max_us") or 0) / 1000 or None, "ms", None, True),
]
# Benchmarks of web pages, when this build has them: a damaged page copied into its texture, and a
# real animated page in a window (wall time, and the cores of the game's process tree).
for name in sorted(runs):
    if name.startswith("BM_WebPageDamageCopy"):
        label = "page damage copy, " + ("translucent" if name.split("/")[1] == "1" else "opaque")
        rows.append((label, ms(name), "ms", 1.5 if "translucent" in label else None, True))
    if name.startswith("BM_SdlRealWebPageAnimated"):
        look = "translucent" if name.split("/")[1] == "1" else "opaque"
        rows.append(("real web page animated, " + look + ", wall", ms(name), "ms", 4.0, True))
        rows.append(("  its process tree", ms(name, "cores"), "core", 1.0, False))

print("load average %s before, %s after, %s cores" % (load_before, load_after, cores))
print("%-48s %12s %10s %10s  %s" % ("figure", "value", "x copy", "target", ""))
for label, value, unit, target, against_copy in rows:
    if value is None:
        print("%-48s %12s" % (label, "—"))
        continue
    ratio = "%.1fx" % (value / copy) if against_copy and copy else ""
    goal = "" if target is None else ("%g %s" % (target, unit))
    met = "" if target is None else ("met" if value <= target else "NOT met")
    print("%-48s %9.3f %-3s %9s %10s  %s" % (label, value, unit, ratio, goal, met))
PY
