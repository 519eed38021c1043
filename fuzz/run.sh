#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan and UBSan) in a build folder of their own and
# runs every target for a while, starting from its seed corpus in fuzz/corpus/<target>/.
# Fails when any target crashes, breaks one of its checks or gets a sanitizer report.
#
# Usage: fuzz/run.sh [seconds per target, default 20] [target ...]
# Environment: VEXEL_FUZZ_BUILD_DIR (default build-fuzz), VEXEL_FUZZ_JOBS (build jobs, and targets
# run at once; default: the number of cores).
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
# One target's run; its verdict goes to $work/<target>/verdict so that targets can run side by side.
run_target() {
  local name="$1" status=0
  # The seeds are copied: what a run adds to its corpus stays out of the repository.
  mkdir -p "$work/$name/corpus" "$work/$name/findings"
  cp -r "$root/fuzz/corpus/$name/." "$work/$name/corpus/" 2>/dev/null || true
  local log="$work/$name/log"
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$work/$name/findings/" "$work/$name/corpus" >"$log" 2>&1 || status=$?
  local runs coverage
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  coverage="$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1 || true)"
  if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/$name/findings")" ] || grep -q "runtime error:" "$log"; then
    echo "failed $status" >"$work/$name/verdict"
  else
    echo "ok: ${runs:-?} runs in ${seconds} s, ${coverage:-no coverage line}" >"$work/$name/verdict"
  fi
}

# Each target is one process on one core: as many run at once as there are cores, so the whole
# run takes about `seconds` per round of cores rather than per target.
for name in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  run_target "$name" &
done
wait

failed=()
for name in "${targets[@]}"; do
  read -r verdict rest <"$work/$name/verdict"
  if [ "$verdict" = failed ]; then
    echo "fuzz: $name FAILED (exit $rest); the end of its log:" >&2
    tail -n 40 "$work/$name/log" >&2
    mkdir -p "$build/findings/$name"
    cp -r "$work/$name/findings/." "$build/findings/$name/" 2>/dev/null || true
    failed+=("$name")
  else
    echo "fuzz: $name $verdict $rest"
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: findings in ${failed[*]} (inputs kept in $build/findings/)" >&2
  exit 1
fi
