#!/usr/bin/env bash
# A fuzzing campaign, not part of the tests: builds the libFuzzer targets (clang, ASan + UBSan,
# in build-fuzz) and runs every target for the given time side by side, each with its share of
# the cores. Each target's corpus lives outside the repository, in CORPUS/TARGET, and is seeded
# from the committed seeds in fuzz/corpus/TARGET; it grows from one campaign to the next. A crash
# is kept in build-fuzz/crashes and fails the run.
#
# Usage: fuzz-long.sh [--corpus CORPUS] [seconds per target, default 1200] [targets...]
#        fuzz-long.sh --merge-seeds [--corpus CORPUS] [targets...]
# --merge-seeds adds to fuzz/corpus/TARGET, to be committed, the fewest inputs of CORPUS/TARGET
# that reach edges the seeds do not. The seeds are such a cover of edges, not of hit counts:
# those come back within a minute of fuzzing. CORPUS defaults to $XDG_CACHE_HOME/tale-fuzz,
# that is ~/.cache/tale-fuzz.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seeds=$root/fuzz/corpus
build=${TALE_FUZZ_BUILD:-$root/build-fuzz}
corpus=${XDG_CACHE_HOME:-$HOME/.cache}/tale-fuzz
merge=
while (($#)); do
  case $1 in
    --corpus)
      (($# >= 2)) || { echo "fuzz-long: --corpus needs a folder" >&2; exit 2; }
      corpus=$2
      shift 2
      ;;
    --merge-seeds) merge=1; shift ;;
    -*) echo "fuzz-long: unknown option '$1'" >&2; exit 2 ;;
    *) break ;;
  esac
done
seconds=1200
if [ -z "$merge" ] && (($#)) && [[ $1 =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
mkdir -p "$corpus"
corpus=$(cd "$corpus" && pwd)

CXX=clang++ "$root/scripts/build.sh" "$build" -DTALE_WERROR=ON -DTALE_SANITIZE=ON -DTALE_FUZZ=ON \
  -DTALE_TESTS=OFF -DTALE_BENCH=OFF

targets=("$@")
if ((${#targets[@]} == 0)); then
  for dir in "$seeds"/*/; do targets+=("$(basename "$dir")"); done
fi
for target in "${targets[@]}"; do
  [ -x "$build/fuzz/tale_fuzz_$target" ] || { echo "fuzz-long: no target '$target'" >&2; exit 2; }
done
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ -n "$merge" ]; then
  status=0
  for target in "${targets[@]}"; do
    if [ ! -d "$corpus/$target" ]; then
      echo "$target: no corpus in $corpus/$target, nothing to merge"
      continue
    fi
    mkdir -p "$seeds/$target"
    before=$(find "$seeds/$target" -type f | wc -l)
    if "$build/fuzz/tale_fuzz_$target" -set_cover_merge=1 -use_counters=0 -timeout=10 \
      -rss_limit_mb=2048 "$seeds/$target" "$corpus/$target" >"$work/$target.log" 2>&1; then
      echo "$target: $before seeds, $(find "$seeds/$target" -type f | wc -l) after the merge"
    else
      tail -n 20 "$work/$target.log" >&2
      echo "fuzz-long: merging $target's corpus into its seeds failed" >&2
      status=1
    fi
  done
  exit $status
fi

cores=$(nproc)
workers=$(((cores + ${#targets[@]} - 1) / ${#targets[@]}))
status=0
declare -A pids
for target in "${targets[@]}"; do
  mkdir -p "$corpus/$target" "$work/$target"
  # A seed that the corpus holds already is not copied again.
  if [ -d "$seeds/$target" ]; then cp -rn "$seeds/$target/." "$corpus/$target/"; fi
  echo "== fuzz $target for ${seconds}s with $workers workers, corpus $corpus/$target"
  (cd "$work/$target" && "$build/fuzz/tale_fuzz_$target" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -fork="$workers" -ignore_crashes=0 -print_final_stats=1 \
    -artifact_prefix="$work/$target/" "$corpus/$target" >"$work/$target/log" 2>&1) &
  pids[$target]=$!
done
for target in "${targets[@]}"; do
  if ! wait "${pids[$target]}"; then
    echo "fuzz-long: $target failed" >&2
    tail -n 40 "$work/$target/log" >&2
    status=1
  fi
  grep -E "^#[0-9]+.*(cov|DONE)|stat::number_of_executed_units" "$work/$target/log" | tail -n 2 || true
  for f in "$work/$target"/crash-* "$work/$target"/leak-* "$work/$target"/timeout-* \
    "$work/$target"/oom-*; do
    [ -f "$f" ] || continue
    mkdir -p "$build/crashes"
    cp "$f" "$build/crashes/$target-$(basename "$f")"
  done
  echo "$target: $(find "$corpus/$target" -type f | wc -l) corpus entries in $corpus/$target"
done
if ((status == 0)); then
  echo "To keep the new coverage in the repository: $0 --merge-seeds --corpus $corpus ${*}"
fi
exit $status
