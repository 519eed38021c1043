#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# Usage: scripts/test.sh [extra cmake options, e.g. -DVEXEL_SANITIZE=address,undefined]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" all
build="${VEXEL_BUILD_DIR:-$root/build}"
jobs="$(nproc)"
# The tests and benchmarks on, also in a folder that scripts/play.sh configured without them.
cmake -S "$root" -B "$build" -G Ninja -DVEXEL_BUILD_TESTS=ON -DVEXEL_BUILD_BENCH=ON "$@"
cmake --build "$build" -j "$jobs"
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 300
