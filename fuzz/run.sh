#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan and UBSan) in a build folder of their own and
# runs every target for a while, starting from its seed corpus in fuzz/corpus/<target>/.
# Fails when any target crashes, breaks one of its checks or gets a sanitizer report.
#
# Usage: fuzz/run.sh [seconds per target, default 20] [target ...]
# Environment: VEXEL_FUZZ_BUILD_DIR (default build-fuzz), VEXEL_FUZZ_JOBS (build jobs).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-20}"
shift || true
build="${VEXEL_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="${VEXEL_FUZZ_JOBS:-$(nproc)}"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in "$root"/fuzz/*.cpp; do
    name="$(basename "$source" .cpp)"
    [ "$name" = FuzzSupport ] || targets+=("$name")
  done
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DVEXEL_FUZZ=ON \
  -DVEXEL_BUILD_TESTS=OFF -DVEXEL_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

work="$(mktemp -d "${TMPDIR:-/tmp}/vexel-fuzz-run-XXXXXX")"
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=()
for name in "${targets[@]}"; do
  # The seeds are copied: what a run adds to its corpus stays out of the repository.
  mkdir -p "$work/$name/corpus" "$work/$name/findings"
  cp -r "$root/fuzz/corpus/$name/." "$work/$name/corpus/" 2>/dev/null || true
  log="$work/$name/log"
  status=0
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$work/$name/findings/" "$work/$name/corpus" >"$log" 2>&1 || status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  coverage="$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1 || true)"
  if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/$name/findings")" ] || grep -q "runtime error:" "$log"; then
    echo "fuzz: $name FAILED (exit $status); the end of its log:" >&2
    tail -n 40 "$log" >&2
    mkdir -p "$build/findings/$name"
    cp -r "$work/$name/findings/." "$build/findings/$name/" 2>/dev/null || true
    failed+=("$name")
  else
    echo "fuzz: $name ok: ${runs:-?} runs in ${seconds} s, ${coverage:-no coverage line}"
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: findings in ${failed[*]} (inputs kept in $build/findings/)" >&2
  exit 1
fi
