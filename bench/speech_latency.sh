#!/usr/bin/env bash
# Times how soon each path of reading aloud starts to speak a page (bench/speech_bench.cpp),
# speech-dispatcher's against a service started here in a folder of its own: with its espeak-ng
# output module where it is installed (speech-dispatcher-espeak-ng), else its dummy one, and
# libao, which falls back to its null device where there is no sound device.
# Usage: speech_latency.sh BUILD_DIR [CORES]   e.g. speech_latency.sh build 3
set -euo pipefail
build=$1
cores=${2:-3}
modules=$(pkg-config --variable=modulebindir speech-dispatcher)
module=dummy
[[ -x $modules/sd_espeak-ng ]] && module=espeak-ng
work=$(mktemp -d)
server=
cleanup() {
  [[ -z $server ]] || kill "$server" 2>/dev/null || true
  [[ -z $server ]] || wait "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/config" "$work/log"
printf 'AddModule "%s" "sd_%s" ""\nDefaultModule %s\nAudioOutputMethod "libao"\n' \
  "$module" "$module" "$module" >"$work/config/speechd.conf"
taskset -c "$cores" speech-dispatcher --run-single --timeout 0 --log-dir "$work/log" \
  --config-dir "$work/config" --module-dir "$modules" --communication-method unix_socket \
  --socket-path "$work/socket" >/dev/null 2>&1 &
server=$!
for _ in $(seq 300); do [[ -S $work/socket ]] && break; sleep 0.1; done
[[ -S $work/socket ]] || { echo "speech_latency: speech-dispatcher made no socket" >&2; exit 1; }
echo "speech-dispatcher with its $module module; benchmarks on core $cores"
SPEECHD_ADDRESS=unix_socket:$work/socket taskset -c "$cores" "$build/bench/tale_bench" \
  --benchmark_filter=Speech --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
