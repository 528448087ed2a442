#!/usr/bin/env bash
# A fuzzing campaign, not part of the tests: builds the libFuzzer targets (clang, ASan + UBSan,
# in build-fuzz), runs every target for the given time side by side, each with its share of the
# cores, and merges into fuzz/corpus/TARGET the inputs that reached new coverage. A crash is kept
# in build-fuzz/crashes and fails the run. Usage: fuzz-long.sh [seconds per target, default 1200]
# [targets...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-1200}
shift || true
build=${TALE_FUZZ_BUILD:-$root/build-fuzz}
CXX=clang++ "$root/scripts/build.sh" "$build" -DTALE_WERROR=ON -DTALE_SANITIZE=ON -DTALE_FUZZ=ON \
  -DTALE_TESTS=OFF -DTALE_BENCH=OFF

targets=("$@")
if ((${#targets[@]} == 0)); then
  for seeds in "$root"/fuzz/corpus/*/; do targets+=("$(basename "$seeds")"); done
fi
cores=$(nproc)
workers=$(((cores + ${#targets[@]} - 1) / ${#targets[@]}))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

status=0
declare -A pids
for target in "${targets[@]}"; do
  binary="$build/fuzz/tale_fuzz_$target"
  [ -x "$binary" ] || { echo "fuzz-long: no target '$target'" >&2; exit 2; }
  mkdir -p "$work/$target/corpus" "$root/fuzz/corpus/$target"
  cp -r "$root/fuzz/corpus/$target/." "$work/$target/corpus/"
  echo "== fuzz $target for ${seconds}s with $workers workers"
  (cd "$work/$target" && "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -fork="$workers" -ignore_crashes=0 -print_final_stats=1 -artifact_prefix="$work/$target/" \
    "$work/$target/corpus" >"$work/$target/log" 2>&1) &
  pids[$target]=$!
done
for target in "${targets[@]}"; do
  binary="$build/fuzz/tale_fuzz_$target"
  if ! wait "${pids[$target]}"; then
    echo "fuzz-long: $target failed" >&2
    tail -n 40 "$work/$target/log" >&2
    status=1
  fi
  grep -E "^#[0-9]+.*(cov|DONE)|stat::number_of_executed_units" "$work/$target/log" | tail -n 2 || true
  mkdir -p "$build/crashes"
  for f in "$work/$target"/crash-* "$work/$target"/leak-* "$work/$target"/timeout-* \
    "$work/$target"/oom-*; do
    [ -f "$f" ] && cp "$f" "$build/crashes/$target-$(basename "$f")"
  done
  # Only the inputs that add coverage join the committed corpus.
  "$binary" -merge=1 "$root/fuzz/corpus/$target" "$work/$target/corpus" >"$work/$target/merge.log" 2>&1 ||
    { echo "fuzz-long: merging $target's corpus failed" >&2; status=1; }
  echo "$target: $(ls "$root/fuzz/corpus/$target" | wc -l) corpus entries"
done
exit $status
