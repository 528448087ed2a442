#!/usr/bin/env bash
# Times how soon each path of reading aloud starts to speak a page (bench/speech_bench.cpp),
# speech-dispatcher's against a service started here in a folder of its own: with its espeak-ng
# output module where it is installed (speech-dispatcher-espeak-ng), else its dummy one.
# Usage: speech_latency.sh BUILD_DIR [CORES]   e.g. speech_latency.sh build 3
set -euo pipefail
build=$1
cores=${2:-3}
modules=$(pkg-config --variable=modulebindir speech-dispatcher)
module=dummy
[[ -x $modules/sd_espeak-ng ]] && module=espeak-ng
source "$(dirname "$0")/../tests/support/speech_service.sh"
work=$(mktemp -d)
trap 'stop_speech_service; rm -rf "$work"' EXIT
# The service on the cores the benchmarks run on, as a reader's would share them.
taskset -cp "$cores" $$ >/dev/null
start_speech_service "$work" "$modules" "$module" ||
  { echo "speech_latency: speech-dispatcher did not start" >&2; exit 1; }
echo "speech-dispatcher with its $module module; benchmarks on core $cores"
SPEECHD_ADDRESS=unix_socket:$work/socket taskset -c "$cores" "$build/bench/tale_bench" \
  --benchmark_filter=Speech --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
