#!/usr/bin/env bash
# Runs the window and web-page tests (CTest label "desktop") RUNS times in a row, each time with HOME
# and the XDG folders pointing at new empty folders (fresh caches, as on a new machine), while a full
# build of the tree runs beside them to keep the machine busy. Prints one line per run and the count
# of failed runs; exits non-zero when any failed.
#   tools/flake-run.sh [BUILD_DIR] [RUNS]      (defaults: build, 20)
# VELINORA_JOBS sets ctest's -j (default: every core), VELINORA_LOAD_JOBS the busy build's (default 5).
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-20}
jobs=${VELINORA_JOBS:-$(nproc)}
scratch=$(mktemp -d /tmp/velinora-flake.XXXXXX)
trap 'kill "$load_pid" 2>/dev/null; wait "$load_pid" 2>/dev/null; rm -rf "$scratch"' EXIT

# The load: the whole tree built from nothing, again and again, without a compiler cache.
(
  cmake -S . -B "$scratch/load" -G Ninja -DVELINORA_BENCH=ON >/dev/null 2>&1 || exit 0
  while :; do
    CCACHE_DISABLE=1 cmake --build "$scratch/load" -j "${VELINORA_LOAD_JOBS:-5}" >/dev/null 2>&1
    cmake --build "$scratch/load" --target clean >/dev/null 2>&1
  done
) &
load_pid=$!

failed=0
for run in $(seq 1 "$runs"); do
  home="$scratch/home$run"
  mkdir -p "$home"/{cache,config,data,state,runtime} && chmod 700 "$home/runtime"
  log="$scratch/run$run.log"
  if (cd "$build" && HOME="$home" XDG_CACHE_HOME="$home/cache" XDG_CONFIG_HOME="$home/config" \
      XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home/runtime" \
      ctest -j "$jobs" --timeout 300 -L desktop --output-on-failure) >"$log" 2>&1; then
    echo "run $run: passed ($(grep -o 'tests passed.*' "$log")), load $(cut -d' ' -f1 /proc/loadavg)"
  else
    failed=$((failed + 1))
    echo "run $run: FAILED, load $(cut -d' ' -f1 /proc/loadavg)"
    grep -E '^\s+[0-9]+ - ' "$log" | sed 's/^/    /'
  fi
done
echo "$failed of $runs runs failed"
[ "$failed" -eq 0 ]
