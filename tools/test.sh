#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite twice: a normal build and one with
# AddressSanitizer and UndefinedBehaviorSanitizer. Fails on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-deps.sh

jobs=${VELINORA_JOBS:-$(nproc)}
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest -j "$jobs" --timeout 300 --output-on-failure)
}

echo "== normal build =="
run_suite build
echo "== sanitizer build (ASan + UBSan) =="
ASAN_OPTIONS=detect_leaks=0 run_suite build-asan -DVELINORA_SANITIZE=ON -DVELINORA_BENCH=OFF
