#!/usr/bin/env bash
# Builds the .deb with CPack, checks its Depends line (real Debian packages, none of the build's or
# the tests'), installs it with dpkg into a scratch root, runs the installed game from there
# (--version and an off-screen screenshot), and removes it again.
# usage: deb_test.sh BUILD_DIR
set -uo pipefail
build_dir=$(realpath "$1")
work=$(mktemp -d /tmp/velinora_deb_XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/velinora_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { echo "FAIL: cpack made no .deb"; cat "$work/cpack.log"; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
echo "Depends: $depends"

# Every dependency names a package (an installed one here, where the game runs); none is a compiler,
# a JDK, a test library or a -dev package.
for dep in $(sed 's/([^)]*)//g; s/,/ /g' <<<"$depends"); do
  dpkg-query -W -f='${Status}' "$dep" 2>/dev/null | grep -q "install ok installed" || fail "$dep is not an installed package"
  [[ $dep =~ (openjdk|jdk|gtest|gmock|benchmark|clang|^gcc|^g\+\+|-dev$|xvfb) ]] && fail "$dep is not needed to play"
done
[[ $depends == *fonts-ipafont-gothic* ]] || fail "the font the game asks for is not a dependency"
[[ $depends == *libwebkit2gtk-4.1-0* ]] || fail "WebKitGTK, which the web-page module links, is not a dependency"

root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" && touch "$root/var/lib/dpkg/status"
# The scratch root's own package list is empty, so its dependencies are checked above instead.
dpkg --root="$root" --force-depends --force-script-chrootless -i "$deb" >"$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log"; exit 1; }
export XDG_DATA_DIRS=$work/no-data XDG_STATE_HOME=$work/state HOME=$work/home
out=$("$root/usr/bin/velinora" --version) || fail "the installed velinora --version exited $?"
[[ $out == "velinora "*"(build "* ]] || fail "the installed velinora --version printed: $out"
"$root/usr/bin/velinora" --data-dir "$work/data" --screenshot "$work/shot.png" --after 2 2>"$work/game.err" ||
  fail "the installed game exited $?: $(cat "$work/game.err")"
[ -s "$work/shot.png" ] || fail "the installed game wrote no screenshot"
for file in usr/share/applications/velinora.desktop usr/share/icons/hicolor/48x48/apps/velinora.png \
  usr/share/velinora/assets/settings.json usr/share/velinora/server/velinora usr/bin/velinora-lint usr/bin/velinora-sim \
  usr/lib/velinora/libvelinora_webpages.so; do
  [ -e "$root/$file" ] || fail "the package lacks /$file"
done

dpkg --root="$root" --force-script-chrootless -r velinora >>"$work/dpkg.log" 2>&1 || fail "dpkg -r failed: $(tail -3 "$work/dpkg.log")"
[ ! -e "$root/usr/bin/velinora" ] || fail "dpkg -r left /usr/bin/velinora"
[ -z "$(find "$root/usr" -type f 2>/dev/null)" ] || fail "dpkg -r left files: $(find "$root/usr" -type f | head -3)"

echo "deb package: $([ $failures = 0 ] && echo all checks passed || echo "$failures failed")"
[ $failures = 0 ]
