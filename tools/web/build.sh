#!/usr/bin/env bash
# Builds the game for a browser into DIR (default build-web): DIR/web/ is the folder to serve.
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=${1:-build-web}
export NODE_PATH=/usr/share/nodejs  # emscripten's tools need Debian's node modules (acorn)
generator=()
if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null; then generator=(-G Ninja); fi
emcmake cmake -S . -B "$dir" "${generator[@]}" -DVELINORA_PLATFORM=web >/dev/null
cmake --build "$dir" -j "${VELINORA_JOBS:-$(nproc)}"
