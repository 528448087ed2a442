#!/usr/bin/env bash
# The live preview's save-to-screen latency: `tale preview` of a picture in a window on Xvfb,
# the picture saved again and again; prints the median (and the extremes) of the time from
# each save to the window showing it. Needs Xvfb and xdotool.
# Usage: preview_latency.sh [BUILD] [SAVES]
set -euo pipefail
build=${1:-$(dirname "$0")/../build}
saves=${2:-21}
"$build/bench/preview_latency/tale_preview_latency" "$build/tale" "$saves"
