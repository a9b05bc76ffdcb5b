#!/usr/bin/env bash
# The game in a real window under Xvfb with its default renderer (no environment override), on the
# main screen: the CPU of the game's whole process tree (its web processes included) while it sits
# idle and while the tap button is clicked about ten times a second, its resident memory, and the
# frame times taken from when each frame was put on the X server (strace).
#
#   bash tools/measure_window.sh build-rel/app/velinora/velinora [display number, default 51] [seconds, default 20]
set -euo pipefail
GAME=$(realpath "$1")
NUM=${2:-51}
SECONDS_EACH=${3:-20}
WORK=$(mktemp -d /tmp/velinora_window_XXXXXX)
trap 'kill $XVFB 2>/dev/null || true; rm -rf "$WORK"' EXIT

# A screen tall enough for the 720 x 1280 frame to be shown unscaled.
Xvfb ":$NUM" -screen 0 1080x1600x24 >/dev/null 2>&1 &
XVFB=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$NUM" ] && break; sleep 0.1; done
# A first run off-screen reads the prologue and a second one closes the first tutorial, so the
# window stays on the main screen.
"$GAME" --data-dir "$WORK/data" --screenshot "$WORK/prologue.png" --after 3 >/dev/null 2>&1
"$GAME" --data-dir "$WORK/data" --screenshot "$WORK/tutorial.png" --after 4 >/dev/null 2>&1

export DISPLAY=":$NUM"
strace -f --seccomp-bpf -e trace=writev -ttt -o "$WORK/x11.txt" "$GAME" --data-dir "$WORK/data" \
  >/dev/null 2>&1 &
sleep 10  # the web processes start and the banner loads
PID=$(pgrep -n -f "$GAME --data-dir $WORK/data")
WINDOW=$(xdotool search --name . | head -1)

tree() {  # the process and all its descendants
  local p=$1
  echo "$p"
  for c in $(pgrep -P "$p"); do tree "$c"; done
}
tree_cpu() {  # clock ticks used by the tree so far
  local sum=0
  for p in $(tree "$PID"); do
    [ -r "/proc/$p/stat" ] && sum=$((sum + $(awk '{print $14 + $15}' "/proc/$p/stat")))
  done
  echo "$sum"
}
tree_rss_mb() {
  local kb=0
  for p in $(tree "$PID"); do
    [ -r "/proc/$p/status" ] && kb=$((kb + $(awk '/VmRSS/ {print $2}' "/proc/$p/status")))
  done
  echo $((kb / 1024))
}
cores() {  # ticks over seconds, as a share of one core
  echo "scale=3; $1 / $(getconf CLK_TCK) / $2" | bc -l
}

xdotool mousemove --window "$WINDOW" 360 960  # the tap button
sleep 1
IDLE_START=$(date +%s.%N)
CPU0=$(tree_cpu)
sleep "$SECONDS_EACH"
CPU1=$(tree_cpu)
IDLE_END=$(date +%s.%N)
IDLE=$(cores $((CPU1 - CPU0)) "$SECONDS_EACH")

START=$(date +%s.%N)
CPU0=$(tree_cpu)
while (($(echo "$(date +%s.%N) - $START < $SECONDS_EACH" | bc))); do
  xdotool click 1
  sleep 0.1
done
CPU1=$(tree_cpu)
END=$(date +%s.%N)
TAPPING=$(cores $((CPU1 - CPU0)) "$(echo "$END - $START" | bc)")
RSS=$(tree_rss_mb)
THREADS=$(awk '/Threads/ {print $2}' "/proc/$PID/status")
xdotool key --window "$WINDOW" Escape
sleep 1
kill "$PID" 2>/dev/null || true
sleep 0.5

echo "process tree: idle $IDLE core, tapping $TAPPING core, ${RSS} MB resident, $THREADS threads in the game"
python3 - "$WORK/x11.txt" "$START" "$END" "$IDLE_START" "$IDLE_END" <<'PY'
import sys
# Each present sends MIT-SHM PutImage requests (major opcode 130, minor 3) to the X server, one
# for each rectangle shown.
path, start, end, idle_start, idle_end = sys.argv[1], *map(float, sys.argv[2:])
puts = [float(l.split()[1]) for l in open(path) if 'iov_base="\\202\\3' in l]
idle = [t for t in puts if idle_start <= t <= idle_end]
print("idle: %.1f images put a second" % (len(idle) / (idle_end - idle_start)))
shown = [t for t in puts if start <= t <= end]
if len(shown) < 2:
    print("%d presents while tapping" % len(shown))
    sys.exit()
gaps = sorted((b - a) * 1000 for a, b in zip(shown, shown[1:]))
at = lambda p: gaps[min(len(gaps) - 1, int(p / 100 * len(gaps)))]
print("tapping: %d presents, %.1f a second; gap ms p50 %.1f p90 %.1f p99 %.1f max %.1f"
      % (len(shown), (len(shown) - 1) / (shown[-1] - shown[0]), at(50), at(90), at(99), gaps[-1]))
PY
