#!/usr/bin/env bash
# Installs what building and playing need (not the test stack), builds the game and starts it in
# a window. Any arguments are passed to the game (see `vexel --help`).
# When the game is built and up to date this takes no visible time: one package query, and a
# build that finds nothing to do.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" play
build="${VEXEL_BUILD_DIR:-$root/build}"
# A folder configured once (here or by scripts/test.sh) keeps its settings: the build below runs
# CMake again by itself when a CMakeLists.txt changed. A new one is configured for playing: the
# tests and benchmarks stay out until scripts/test.sh turns them on.
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DVEXEL_BUILD_TESTS=OFF -DVEXEL_BUILD_BENCH=OFF >&2
fi
# Its report goes to standard error, so that standard output is the game's alone (--help).
cmake --build "$build" -j "$(nproc)" --target vexel >&2
exec "$build/apps/desktop/vexel" "$@"
