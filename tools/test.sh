#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite twice: a normal build with GCC and
# one with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer built with clang 14, so the
# tree is known to build with both. Fails on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-deps.sh

jobs=${VELINORA_JOBS:-$(nproc)}
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest -j "$jobs" --timeout 300 --output-on-failure)
  # The window and web-page tests once more, three times each: they meet real time (X, WebKit's
  # processes), so a fault that shows only now and then shows here.
  (cd "$dir" && ctest -j "$jobs" --timeout 300 --output-on-failure -L desktop --repeat until-fail:3)
}

echo "== normal build (GCC) =="
run_suite build -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
echo "== sanitizer build (clang 14: ASan + UBSan + LSan) =="
# Leak detection stays on; the tests that start a Java VM carry their own suppressions (tests/CMakeLists.txt).
run_suite build-asan-clang -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DVELINORA_SANITIZE=ON -DVELINORA_BENCH=OFF
