#!/usr/bin/env bash
# Installs what is needed, builds, and starts the game. Extra arguments go to the game (see --help).
# Without a display, ask for a picture instead: bash tools/play.sh --screenshot shot.png --after 5
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target velinora
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [[ " $* " != *" --screenshot "* ]] && [[ " $* " != *" --help "* ]]; then
  echo "play.sh: no display found; to run off-screen add --screenshot FILE.png --after SECONDS" >&2
  exit 1
fi
exec ./build/app/velinora/velinora "$@"
