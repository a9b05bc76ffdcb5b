#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the tools and the desktop game need.
# Runs as root, or through sudo otherwise.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  clang-14 libclang-rt-14-dev clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libcurl4-openssl-dev libcpp-httplib-dev picojson-dev
  libfreetype-dev libpng-dev libjpeg-dev
  openjdk-17-jdk-headless
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libwebkit2gtk-4.1-dev
  fonts-ipafont-gothic
  python3 python3-pil sox ffmpeg
  xvfb xdotool imagemagick strace bc  # strace and bc: tools/measure_window.sh
  python3-matplotlib
  openssl  # the TLS loopback server of the tests makes its certificate with it
  emscripten chromium chromium-driver python3-selenium  # the browser build and its tests
)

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
