#!/usr/bin/env bash
# Soak: the desktop launcher built with AddressSanitizer and UndefinedBehaviorSanitizer, leak
# checking on, plays headless autoplay runs that save at the end and restore at the start of the
# next run, until the wanted number of drops is made (a run whose game ends starts the next one
# afresh). Fails on any sanitizer report, leak, non-zero exit or broken trace.
# Usage: scripts/soak.sh [drops=1000]   (VEXEL_SOAK_BUILD_DIR sets the build folder)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
drops_wanted="${1:-1000}"
drops_per_run=50
build="${VEXEL_SOAK_BUILD_DIR:-$root/build-soak}"
jobs="$(nproc)"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVEXEL_SANITIZE=address,undefined >/dev/null
cmake --build "$build" -j "$jobs" --target vexel

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The sanitizer's runtime and the GL driver, preloaded so that the driver stays mapped to the end
# and the leak checker can tell its memory from ours (see the script).
preload="$("$root/scripts/sanitizer-preload.sh")"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_AUDIODRIVER=dummy
export VEXEL_LOG_LEVEL=error

made=0
run=0
while [ "$made" -lt "$drops_wanted" ]; do
  run=$((run + 1))
  trace="$work/run$run.jsonl"
  if ! LD_PRELOAD="$preload" "$build/apps/desktop/vexel" --headless --size=192x288 --autoplay="$drops_per_run" --seed="$run" \
      --data-dir="$work/data" --trace="$trace" >"$work/run$run.log" 2>&1; then
    cat "$work/run$run.log"
    echo "soak: run $run failed"
    exit 1
  fi
  if grep -q "Sanitizer\|runtime error" "$work/run$run.log"; then
    cat "$work/run$run.log"
    echo "soak: run $run has a sanitizer report"
    exit 1
  fi
  # Each run restores what the one before saved (unless that game was over).
  if [ "$run" -gt 1 ] && grep -q '"saved":true' "$work/run$((run - 1)).jsonl"; then
    python3 "$root/tests/apps/check_trace.py" "$work/run$((run - 1)).jsonl" "$trace" >/dev/null ||
      { echo "soak: run $run did not restore what run $((run - 1)) saved"; exit 1; }
  else
    python3 "$root/tests/apps/check_trace.py" "$trace" >/dev/null ||
      { echo "soak: run $run has a broken trace"; exit 1; }
  fi
  made=$((made + $(grep -c '"event":"drop"' "$trace" || true)))
done
echo "soak: $made drops in $run runs under address,undefined with leak checking, no report"
