#!/usr/bin/env bash
# Installs the Debian packages the project needs, in two sets:
#   bash tools/setup-deps.sh play   what building and playing the game needs (tools/play.sh)
#   bash tools/setup-deps.sh        that, and what the tests, the tools and the asset generator need
# Runs as root, or through sudo otherwise.
set -euo pipefail

# The compiler and the libraries the game and its tools are built on, and the font the game asks for.
PLAY_PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsqlite3-dev libcurl4-openssl-dev libcpp-httplib-dev picojson-dev
  libfreetype-dev libpng-dev libjpeg-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libwebkit2gtk-4.1-dev
  android-libnativehelper-dev  # jni.h for the bridge's native side, without a JDK
  fonts-ipafont-gothic
)
# The tests (GoogleTest, a JDK for the embedded VM, clang 14 for the sanitizer build, Xvfb), the
# benchmarks, and the tools and asset generator.
BUILD_AND_TEST_PACKAGES=(
  clang-14 libclang-rt-14-dev clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  openjdk-17-jdk-headless
  python3 python3-pil sox ffmpeg
  xvfb xdotool x11-utils imagemagick strace bc  # strace and bc: tools/measure_window.sh; x11-utils: xprop
  python3-matplotlib
  openssl  # the TLS loopback server of the tests makes its certificate with it
  emscripten chromium chromium-driver python3-selenium  # the browser build and its tests
)

case "${1:-all}" in
  play) PACKAGES=("${PLAY_PACKAGES[@]}") ;;
  all) PACKAGES=("${PLAY_PACKAGES[@]}" "${BUILD_AND_TEST_PACKAGES[@]}") ;;
  *) echo "usage: $0 [play]" >&2; exit 2 ;;
esac

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
