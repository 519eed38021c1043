#!/usr/bin/env bash
# Runs the suite of a built folder again under a virtual display with a window manager, so that
# the tests that open a real window (full screen and back, the window's place between runs, a
# controller plugged in while the game runs), which skip without a display, run too.
# Usage: scripts/window-tests.sh BUILD_DIR [ctest options]
set -euo pipefail
build="$1"
shift
# A display number of our own: the first free one from 90 up.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "${wm:-}" "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done
DISPLAY=":$display" openbox >/dev/null 2>&1 &
wm=$!
cd "$build"
DISPLAY=":$display" ctest --output-on-failure -j "$(nproc)" --timeout 300 "$@"
