#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in a window.
# Any arguments are passed to the game (see `vexel --help`).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="${VEXEL_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja
cmake --build "$build" -j "$(nproc)" --target vexel
exec "$build/apps/desktop/vexel" "$@"
