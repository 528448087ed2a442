#!/usr/bin/env bash
# Runs the whole test suite three times in a row while stress-ng keeps every core busy, to show
# that no test depends on an idle machine. It is for people to run, not part of the test
# script. Usage: stress-tests.sh [BUILD_DIR, default build-test] [RUNS, default 3]
# The build is made (g++, warnings as errors) when BUILD_DIR holds none. A summary at the end
# names each test that failed and in which runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-test}")
runs=${2:-3}
"$root/scripts/setup.sh" stress
if [ ! -f "$build/CTestTestfile.cmake" ]; then
  CXX=${CXX:-g++} "$root/scripts/build.sh" "$build" -DTALE_WERROR=ON
fi

cores=$(nproc)
work=$(mktemp -d)
stress-ng --cpu "$cores" --timeout 0 --quiet &
stress=$!
trap 'kill "$stress" 2>/dev/null; wait "$stress" 2>/dev/null; rm -rf "$work"' EXIT

status=0
for run in $(seq 1 "$runs"); do
  echo "== run $run of $runs, under stress-ng --cpu $cores"
  start=$SECONDS
  if (cd "$build" && ctest --output-on-failure -j"$cores" >"$work/run$run.log" 2>&1); then
    echo "run $run: passed in $((SECONDS - start)) s"
  else
    status=1
    echo "run $run: failed in $((SECONDS - start)) s"
    grep -E '^[[:space:]]*[0-9]+ - .* \((Failed|Timeout|SEGFAULT|Subprocess aborted|Exception)' \
      "$work/run$run.log" | sed -E 's/^[[:space:]]*[0-9]+ - //' >"$work/failed$run" || true
    cp "$work/run$run.log" "$build/stress-run$run.log"
    echo "run $run: its log is $build/stress-run$run.log"
  fi
done

echo "== summary"
if ((status == 0)); then
  echo "every test passed in all $runs runs"
else
  cat "$work"/failed* 2>/dev/null | sed -E 's/ \(.*//' | sort | uniq -c |
    awk -v runs="$runs" '{ printf "%s failed in %d of %d runs\n", $2, $1, runs }'
fi
exit $status
