#!/usr/bin/env bash
# Installs what is needed, builds, and starts the game. Extra arguments go to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target velinora
exec ./build/app/velinora/velinora "$@"
