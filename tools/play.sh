#!/usr/bin/env bash
# Installs what building and playing need (not the tests' packages), builds the game and its tools
# without the tests in build-play/, and starts the game. Extra arguments go to the game (see --help).
# Without a display, ask for a picture instead: bash tools/play.sh --screenshot shot.png --after 5
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-deps.sh play
cmake -S . -B build-play -G Ninja -DBUILD_TESTING=OFF >/dev/null
cmake --build build-play -j "$(nproc)" --target velinora
exec ./build-play/app/velinora/velinora "$@"
