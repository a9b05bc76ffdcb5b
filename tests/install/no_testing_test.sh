#!/usr/bin/env bash
# -DBUILD_TESTING=OFF configures with GoogleTest, the benchmark library, Java and the JNI VM all made
# unfindable, and the build it writes holds the three programs and no test, benchmark or fuzz target.
# usage: no_testing_test.sh SOURCE_DIR [JNI_HEADER_DIR]
set -uo pipefail
work=$(mktemp -d /tmp/velinora_no_testing_XXXXXX)
trap 'rm -rf "$work"' EXIT
args=(-DBUILD_TESTING=OFF)
for package in GTest benchmark Java JNI; do args+=("-DCMAKE_DISABLE_FIND_PACKAGE_$package=ON"); done
# The header a phone build or a JDK-less desktop takes jni.h from (android-libnativehelper-dev).
args+=("-DVELINORA_JNI_HEADER_DIR=${2:-/usr/include/android/nativehelper}")
cmake -S "$1" -B "$work/build" -G Ninja "${args[@]}" >"$work/configure.log" 2>&1 ||
  { echo "FAIL: configuring without tests failed"; cat "$work/configure.log"; exit 1; }
targets=$(ninja -C "$work/build" -t targets all | cut -d: -f1)
failures=0
for program in velinora velinora-lint velinora-sim; do
  grep -qx "$program" <<<"$targets" || { echo "FAIL: no $program target"; failures=$((failures + 1)); }
done
unwanted=$(grep -E '^(test_[a-z]+|velinora_bench|[a-z_]+_fuzz|velinora_java_[a-z]+)$' <<<"$targets")
[ -z "$unwanted" ] || { echo "FAIL: test targets without tests: $unwanted"; failures=$((failures + 1)); }
echo "BUILD_TESTING=OFF: $([ $failures = 0 ] && echo all checks passed || echo "$failures failed")"
[ $failures = 0 ]
