#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays the installed programs with the source and
# build trees out of reach (a private mount namespace lays empty folders over them), as a player who
# installed the game would: the game off-screen to the main screen, the lint over the installed
# scripts, the simulator for one player. Then a copy without its assets, and a run without a display.
# usage: installed_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source_dir=$(realpath "$1")
build_dir=$(realpath "$2")

if [ "${VELINORA_OUT_OF_REACH:-}" != 1 ]; then
  work=$(mktemp -d /tmp/velinora_installed_XXXXXX)
  trap 'rm -rf "$work"' EXIT
  cmake --install "$build_dir" --prefix "$work/prefix" >"$work/install.log" || { cat "$work/install.log"; exit 1; }
  cp "$0" "$work/installed_test.sh"
  # A sanitizer build's programs forgive GTK's and WebKit's own leaks, from a copy of the list that
  # stays in reach.
  if [ -n "${VELINORA_LSAN_SUPPRESSIONS:-}" ]; then
    cp "$VELINORA_LSAN_SUPPRESSIONS" "$work/lsan.supp"
    export LSAN_OPTIONS=suppressions=$work/lsan.supp
  fi
  # The build folder first: it may lie inside the source folder, which the second mount hides.
  VELINORA_OUT_OF_REACH=1 unshare --mount bash -c \
    'mount -t tmpfs none "$2" && mount -t tmpfs none "$1" || exit 77; exec "$0" "$@"' \
    "$work/installed_test.sh" "$source_dir" "$build_dir" "$work"
  code=$?
  [ $code = 77 ] && echo "SKIP: no private mount namespace here to put the trees out of reach"
  exit $code
fi

work=$3
prefix=$work/prefix
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
[ -z "$(ls -A "$source_dir")" ] || fail "the source tree is still in reach"

cd "$work"
export XDG_DATA_DIRS=$work/no-data XDG_STATE_HOME=$work/state HOME=$work/home

for program in velinora velinora-lint velinora-sim; do
  out=$("$prefix/bin/$program" --version) || fail "$program --version exited $?"
  [[ $out =~ ^$program\ [0-9]+\.[0-9]+\.[0-9]+\ \(build\ [^\)]+\)$ ]] || fail "$program --version printed: $out"
done

# A fresh player: the prologue, then the first tutorial, then the main screen.
for run in 1 2 3; do
  "$prefix/bin/velinora" --data-dir "$work/data" --screenshot "$work/shot$run.png" --after 4 \
    --log "$work/run$run.log" 2>"$work/run$run.err" || fail "game run $run exited $?: $(cat "$work/run$run.err")"
done
[ -s "$work/shot3.png" ] || fail "no screenshot from the installed game"
last_screen=$(grep -o 'analytics screen "[^"]*"' "$work/run3.log" | tail -1)
[ "$last_screen" = 'analytics screen "メイン画面"' ] || fail "the third run did not end on the main screen: $last_screen"
line='^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}[+-][0-9]{4} (debug|info|warning|error) [a-z]+: '
bad=$(grep -Evc "$line" "$work/run3.log")
[ "$bad" = 0 ] || fail "$bad lines of --log FILE lack the time, level or source"
[ ! -s "$work/run3.err" ] || fail "a clean run wrote to stderr: $(head -3 "$work/run3.err")"

# Without --log, the log goes to the state folder, in the same form; --verbose shows it on stderr too.
"$prefix/bin/velinora" --data-dir "$work/data" --screenshot "$work/shot4.png" --verbose 2>"$work/run4.err" ||
  fail "run 4 exited $?"
grep -q '^\[info\] desktop: velinora ' "$work/run4.err" || fail "--verbose showed no info lines: $(head -2 "$work/run4.err")"
log=$XDG_STATE_HOME/velinora/velinora.log
[ -s "$log" ] && grep -Eq "$line" "$log" || fail "no log with time and level in $log"

# On a display the installed game opens its web-page module (GTK and WebKitGTK) from lib/velinora.
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 800x1300x24" "$prefix/bin/velinora" --data-dir "$work/data" --real-web-pages \
    --screenshot "$work/pages.png" --after 2 2>"$work/pages.err" || fail "the run with web pages exited $?"
  ! grep -q "no web-page module" "$work/pages.err" || fail "$(grep "no web-page module" "$work/pages.err")"
fi

# The window a launcher finds: the class velinora.desktop names, and the game's own icon.
if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && command -v xprop >/dev/null; then
  cat >"$work/window.sh" <<'WINDOW'
"$1" --data-dir "$2" 2>/dev/null &
game=$!
for _ in $(seq 300); do
  id=$(xdotool search --class velinora 2>/dev/null | head -1)
  [ -n "$id" ] && break
  kill -0 $game 2>/dev/null || break
  sleep 0.1
done
[ -n "$id" ] && xprop -id "$id" WM_CLASS _NET_WM_ICON | head -2
kill $game 2>/dev/null
wait $game 2>/dev/null
exit 0
WINDOW
  props=$(xvfb-run -a -s "-screen 0 800x1300x24" bash "$work/window.sh" "$prefix/bin/velinora" "$work/window-data")
  [[ $props == *'WM_CLASS(STRING) = "velinora", "velinora"'* ]] || fail "the window's class: $props"
  [[ $props == *"Icon (64 x 64)"* ]] || fail "the window has no 64 x 64 icon: $props"
fi

out=$("$prefix/bin/velinora-lint" 2>&1) || fail "velinora-lint exited $?: $out"
[[ $(tail -1 <<<"$out") == *" scripts, 0 problems" ]] || fail "velinora-lint said: $out"

"$prefix/bin/velinora-sim" --strategy watches-videos --rules 2 --players 1 --out "$work/sim" --quiet \
  >"$work/sim.out" 2>&1 || fail "velinora-sim exited $?: $(tail -3 "$work/sim.out")"
grep -q "watches-videos" "$work/sim/chapters.csv" 2>/dev/null || fail "velinora-sim wrote no chapters.csv"

# A copy whose assets were removed says where it looked, for each program, and fails.
cp -a "$prefix" "$work/copy" && rm -rf "$work/copy/share/velinora/assets"
for program in "velinora --screenshot $work/none.png" velinora-lint "velinora-sim --out $work/sim2 --quiet"; do
  set -- $program
  err=$("$work/copy/bin/$1" "${@:2}" 2>&1 >/dev/null) && fail "$1 without assets exited 0"
  [[ $err == *"no assets folder found: looked in $work/copy/bin/assets, $work/copy/share/velinora/assets"* ]] ||
    fail "$1 without assets said: $err"
done
[ ! -e "$work/none.png" ] || fail "the game without assets still wrote a screenshot"

# No display and no --screenshot: the game says so instead of running unseen.
err=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/velinora" --data-dir "$work/data" 2>&1) &&
  fail "the game without a display exited 0"
[[ $err == *"no display"*"--screenshot"* ]] || fail "the game without a display said: $err"

echo "installed programs: $([ $failures = 0 ] && echo all checks passed || echo "$failures failed")"
[ $failures = 0 ]
