#!/usr/bin/env bash
# screenshot_test.sh KEEPER CHECKER SHOT
# Renders assets/scenes/RenderTest.json for 2 s of game time in a real window under Xvfb, keeps the
# picture at SHOT (to look at when the test fails) and checks it loosely at known places: the ground
# where only ground is, the red box at the screen centre (the camera looks at it), the HUD's title
# panel and white text pixels inside the title's rectangle. Exits 77 (skipped) without xvfb-run.
set -euo pipefail

keeper=$1
checker=$2
shot=$3

if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is missing (Debian package xvfb): skipped"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -f "$shot"

# A screen larger than the window, so no part of the window is off-screen when it is read back. The save
# and the analytics go to the temporary folder, never to the user's data. In a sanitizer build the
# leak check is off for this run only: the system's GL driver and D-Bus leak at exit, and the driver is
# unloaded before the report, so its leaks cannot be suppressed by name (the unit tests check ours).
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1600x900x24" \
  "$keeper" --scene RenderTest --seconds 2 --screenshot "$shot" --save "$work/save.db" --frames-report

# Regions: name:x0,y0,x1,y1 (fractions of the picture):#RRGGBB:tolerance:share. At 1280 x 720 the HUD is
# laid out at its reference size: the title panel spans (20,20)-(380,100), the title text its middle.
"$checker" "$shot" \
  "ground-left:0.02,0.80,0.25,0.97:#5a9e4b:45:0.9" \
  "ground-right:0.75,0.80,0.98,0.97:#5a9e4b:45:0.9" \
  "red-box-at-centre:0.48,0.44,0.52,0.56:#ad2d26:75:0.85" \
  "hud-panel:0.02,0.045,0.045,0.12:#1e2a38:35:0.9" \
  "hud-text-white:0.055,0.065,0.26,0.105:#ffffff:80:0.08" \
  "hud-text-on-panel:0.055,0.065,0.26,0.105:#1e2a38:35:0.4"
