#!/usr/bin/env bash
# The long run, not part of CI: many random headless readings in one process (build-soak,
# g++), a tenth as many under AddressSanitizer with LeakSanitizer (build-soak-asan, clang),
# then whole `tale` processes with random key lists, each under `timeout 5`.
# Usage: bench/soak.sh [RUNS, default 100000] [PROCESS RUNS, default 1000]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-100000}
processes=${2:-1000}

echo "== in-process soak, $runs runs"
CXX=g++ "$root/scripts/build.sh" "$root/build-soak" -DTALE_WERROR=ON -DTALE_TESTS=OFF
"$root/build-soak/bench/soak/tale_soak" "$runs" 1

echo "== in-process soak under AddressSanitizer and LeakSanitizer, $((runs / 10)) runs"
CXX=clang++ "$root/scripts/build.sh" "$root/build-soak-asan" -DTALE_WERROR=ON -DTALE_SANITIZE=ON \
  -DTALE_TESTS=OFF
# A quarantine that fills well before run 1,000, so that the resident memory can be compared.
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:quarantine_size_mb=32 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  "$root/build-soak-asan/bench/soak/tale_soak" "$((runs / 10))" 2

echo "== $processes tale processes"
tale="$root/build-soak/tale"
story="$root/build-soak/stories/default"
names=(space space space enter esc y n ctrl-left ctrl-right f1 a z)
failures=0
start=$SECONDS
for ((i = 1; i <= processes; i++)); do
  keys=""
  for ((k = RANDOM % 40; k > 0; k--)); do keys+="${names[RANDOM % ${#names[@]}]},"; done
  keys=${keys%,}
  machine=$([ $((i % 2)) -eq 0 ] && echo pcjr || echo cga)
  status=0
  timeout 5 "$tale" --frontend headless --machine "$machine" --keys "$keys" "$story" >/dev/null 2>&1 ||
    status=$?
  if [ "$status" -ne 0 ]; then
    echo "process run $i (--machine $machine --keys '$keys'): status $status" >&2
    failures=$((failures + 1))
  fi
done
echo "process runs $processes  failures $failures  $((SECONDS - start)) s"
[ "$failures" -eq 0 ]
