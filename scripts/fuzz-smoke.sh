#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan, in build-fuzz) and runs each one briefly
# from a copy of its seed corpus, so that the committed corpus never grows. Any crash, leak or
# timeout fails the run. Usage: fuzz-smoke.sh [seconds per target, default 20]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
build=${TALE_FUZZ_BUILD:-$root/build-fuzz}

# The test script builds the targets along with its sanitizer build and says so.
if [ -z "${TALE_FUZZ_PREBUILT:-}" ]; then
  CXX=clang++ "$root/scripts/build.sh" "$build" -DTALE_WERROR=ON -DTALE_SANITIZE=ON -DTALE_FUZZ=ON \
    -DTALE_TESTS=OFF -DTALE_BENCH=OFF
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# All targets at once: on a small machine they share the cores, and the run stays short.
run_target() {
  local target=$1 binary=$2
  "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/$target/artifacts/" "$work/$target/corpus" >"$work/$target/log" 2>&1
}

status=0
declare -A pids
for seeds in "$root"/fuzz/corpus/*/; do
  target=$(basename "$seeds")
  binary="$build/fuzz/tale_fuzz_$target"
  if [ ! -x "$binary" ]; then
    echo "fuzz smoke: no target for the corpus '$target'" >&2
    status=1
    continue
  fi
  mkdir -p "$work/$target/corpus" "$work/$target/artifacts"
  cp -r "$seeds". "$work/$target/corpus/"
  echo "== fuzz $target for ${seconds}s"
  run_target "$target" "$binary" &
  pids[$target]=$!
done
for target in "${!pids[@]}"; do
  if wait "${pids[$target]}"; then
    echo "$target: $(grep -E "stat::number_of_executed_units" "$work/$target/log")"
  else
    tail -n 60 "$work/$target/log" >&2
    echo "fuzz smoke: $target failed; the input, kept in $build/crashes:" >&2
    mkdir -p "$build/crashes"
    for f in "$work/$target/artifacts"/*; do
      [ -f "$f" ] || continue
      cp "$f" "$build/crashes/$target-$(basename "$f")"
      od -An -tx1 "$f" | head -n 20 >&2
    done
    status=1
  fi
done
exit $status
