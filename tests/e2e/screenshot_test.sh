#!/usr/bin/env bash
# screenshot_test.sh KEEPER CHECKER SHOT "KEEPER OPTIONS" REGION...
# Runs the game in a real window under Xvfb with KEEPER OPTIONS (the scene, how many seconds, --bot),
# keeps the last frame at SHOT (to look at when the test fails) and checks it loosely at the REGIONs
# (see screenshot_check). Exits 77 (skipped) without xvfb-run.
set -euo pipefail

keeper=$1
checker=$2
shot=$3
read -r -a options <<<"$4"
shift 4

if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is missing (Debian package xvfb): skipped"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -f "$shot"

# A screen larger than the window (landscape or portrait), so no part of the window is off-screen when
# it is read back. The save and the analytics go to the temporary folder, never to the user's data. In a sanitizer build the
# leak check is off for this run only: the system's GL driver and D-Bus leak at exit, and the driver is
# unloaded before the report, so its leaks cannot be suppressed by name (the unit tests check ours).
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1600x1400x24" \
  "$keeper" "${options[@]}" --screenshot "$shot" --save "$work/save.db" --frames-report

"$checker" "$shot" "$@"
