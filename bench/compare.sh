#!/usr/bin/env bash
# Runs the benchmarks pinned to one core, with interleaved repetitions, and prints tale's
# figures (medians) beside the references built into the benchmark binary, with the ratios and,
# where a speed goal is set, whether the ratio meets it.
# Usage: compare.sh [TALE_BENCH] [CORE] [REPETITIONS] [FILTER]
# FILTER, a regular expression of benchmark names, runs only those (the other rows print n/a):
# e.g. 'Fill|Outline|SmallPicture' for the picture's rows.
set -euo pipefail
bench=${1:-$(dirname "$0")/../build/bench/tale_bench}
core=${2:-2}
repetitions=${3:-9}
filter=${4:-.}
results=$(mktemp)
trap 'rm -f "$results"' EXIT
taskset -c "$core" "$bench" --benchmark_filter="$filter" --benchmark_repetitions="$repetitions" \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_format=json --benchmark_out_format=json --benchmark_out="$results" >/dev/null

# The median of a benchmark, in microseconds; empty when the binary has no such benchmark.
median() {
  jq -r --arg name "$1_median" \
    '.benchmarks[] | select(.name == $name) |
     .real_time * ({"ns": 0.001, "us": 1, "ms": 1000, "s": 1000000}[.time_unit])' "$results"
}
figure() { [ -n "$1" ] && printf '%.2f µs' "$1" || printf 'n/a'; }
# Whether the unrounded ratio is at most the goal's.
verdict() {
  [ -z "$1" ] && { printf 'n/a'; return; }
  [ "$(echo "$1 <= $2" | bc -l)" = 1 ] && printf 'met' || printf 'not met'
}
row() {  # work, tale's benchmark, the reference's benchmark[, the most the ratio may be]
  local ours theirs quotient='' goal=''
  ours=$(median "$2")
  theirs=$(median "$3")
  [ -n "$ours" ] && [ -n "$theirs" ] && quotient=$(echo "$ours / $theirs" | bc -l)
  [ -n "${4:-}" ] && goal="at most $4: $(verdict "$quotient" "$4")"
  printf '| %s | %s (%s) | %s (%s) | %s | %s |\n' "$1" "$(figure "$ours")" "$2" \
    "$(figure "$theirs")" "$3" "$([ -n "$quotient" ] && printf '%.3f' "$quotient" || printf 'n/a')" \
    "$goal"
}

echo "| work | tale | reference | ratio | goal |"
echo "|---|---|---|---|---|"
row "full-frame fill, composite" BM_FillFrame/0 BM_FillReferenceFrame 0.05
row "full-frame fill, rgb" BM_FillFrame/1 BM_FillReferenceFrame 0.05
row "full-frame fill, pcjr" BM_FillFrame/2 BM_FillReferenceFrame 0.05
row "48 small fills, composite" BM_FillSmallBoxes/0 BM_FillReferenceSmallBoxes
row "48 small fills, rgb" BM_FillSmallBoxes/1 BM_FillReferenceSmallBoxes
row "48 small fills, pcjr" BM_FillSmallBoxes/2 BM_FillReferenceSmallBoxes
row "48 box outlines, composite" BM_SmallBoxOutlines/0 BM_OutlineReferenceSmallBoxes
row "48 box outlines, rgb" BM_SmallBoxOutlines/1 BM_OutlineReferenceSmallBoxes
row "48 box outlines, pcjr" BM_SmallBoxOutlines/2 BM_OutlineReferenceSmallBoxes
row "small picture (clear, outlines, fills), composite" BM_ManySmallFills/0 \
  BM_SmallPictureReference 0.50
row "small picture (clear, outlines, fills), rgb" BM_ManySmallFills/1 BM_SmallPictureReference 0.50
row "small picture (clear, outlines, fills), pcjr" BM_ManySmallFills/2 \
  BM_SmallPictureReference 0.50
row "10000 lines, composite" BM_TenThousandLines/0 BM_LineReference
row "10000 lines, pcjr" BM_TenThousandLines/2 BM_LineReference
row "1000 ellipses, composite" BM_ThousandEllipses/0 BM_EllipseReference
row "1000 ellipses, pcjr" BM_ThousandEllipses/2 BM_EllipseReference
row "composite decode with fringes" BM_CompositeNtsc BM_CompositeReference
row "composite decode with fringes" BM_CompositeNtsc BM_FrameCopy
row "composite flat" BM_CompositeFlat BM_FrameCopy 2.00
row "RGB" BM_ScreenRgb BM_FrameCopy 2.00
row "PCjr" BM_ScreenPcjr BM_FrameCopy 2.00
row "fringes with aspect" BM_CompositeNtscAspect BM_CompositeNtsc
row "a page's text window, composite" BM_PageText/0 BM_FrameCopy
row "a page's text window, pcjr" BM_PageText/2 BM_FrameCopy
row "a screen's PNG, composite" BM_PngScreen/0 BM_FrameCopy
row "a screen's PNG, rgb" BM_PngScreen/1 BM_FrameCopy
row "a screen's PNG, pcjr" BM_PngScreen/2 BM_FrameCopy
# The full-frame fill fills the 158 x 134 pixels inside the frame.
for display in 0:composite 1:rgb 2:pcjr; do
  frame=$(median "BM_FillFrame/${display%%:*}")
  if [ -n "$frame" ]; then
    printf 'full-frame fill, %s: %.2f G logical px/s\n' "${display#*:}" \
      "$(echo "158 * 134 / $frame / 1000" | bc -l)"
  fi
done
