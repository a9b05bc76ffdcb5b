#!/usr/bin/env bash
# The game in a real window under Xvfb with SDL's software renderer, on the main screen while the
# tap button is clicked about ten times a second for 20 s: the game's CPU seconds over those 20 s
# and the frame times, taken from when each frame was put on the X server (strace).
#
#   bash tools/measure_window.sh build-rel/app/velinora/velinora [display number, default 51]
set -euo pipefail
GAME=$(realpath "$1")
NUM=${2:-51}
WORK=$(mktemp -d /tmp/velinora_window_XXXXXX)
trap 'kill $XVFB 2>/dev/null || true; rm -rf "$WORK"' EXIT

# A screen tall enough for the 720 x 1280 frame to be shown unscaled.
Xvfb ":$NUM" -screen 0 1080x1600x24 >/dev/null 2>&1 &
XVFB=$!
sleep 1
# A first run off-screen reads the prologue, so the window stays on the main screen.
"$GAME" --data-dir "$WORK/data" --screenshot "$WORK/prologue.png" --after 3 >/dev/null 2>&1

export DISPLAY=":$NUM" SDL_RENDER_DRIVER=software
strace -f --seccomp-bpf -e trace=writev -ttt -o "$WORK/x11.txt" "$GAME" --data-dir "$WORK/data" \
  >/dev/null 2>&1 &
sleep 4
PID=$(pgrep -n -f "$GAME --data-dir $WORK/data")
WINDOW=$(xdotool search --name . | head -1)
xdotool mousemove --window "$WINDOW" 360 960  # the tap button
START=$(date +%s.%N)
CPU0=$(awk '{print $14 + $15}' "/proc/$PID/stat")
while (($(echo "$(date +%s.%N) - $START < 20" | bc))); do
  xdotool click 1
  sleep 0.1
done
CPU1=$(awk '{print $14 + $15}' "/proc/$PID/stat")
END=$(date +%s.%N)
xdotool key --window "$WINDOW" Escape
sleep 1
kill "$PID" 2>/dev/null || true
sleep 0.5

echo "game CPU: $(echo "($CPU1 - $CPU0) / $(getconf CLK_TCK)" | bc -l | cut -c1-5) s over $(echo "$END - $START" | bc | cut -c1-5) s"
python3 - "$WORK/x11.txt" "$START" "$END" <<'PY'
import sys
# Each frame is one MIT-SHM PutImage request (major opcode 130, minor 3) to the X server.
path, start, end = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
shown = [float(l.split()[1]) for l in open(path) if 'iov_base="\\202\\3\\n' in l]
shown = [t for t in shown if start <= t <= end]
gaps = sorted((b - a) * 1000 for a, b in zip(shown, shown[1:]))
at = lambda p: gaps[min(len(gaps) - 1, int(p / 100 * len(gaps)))]
print("%d frames: %.1f fps; frame time ms p50 %.1f p90 %.1f p99 %.1f max %.1f"
      % (len(shown), (len(shown) - 1) / (shown[-1] - shown[0]), at(50), at(90), at(99), gaps[-1]))
PY
