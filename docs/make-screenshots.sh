#!/bin/sh
# Makes the README's pictures from the bundled story with the built tale:
#   docs/make-screenshots.sh [BUILD_DIR]      (default: build)
# Each display kind's reading is exported once and a few of its screens are kept; one picture
# is also drawn with --steps to show a drawing half done.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
tale="$build/tale"
story="$build/stories/default"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for display in composite rgb pcjr; do
  "$tale" export "$story" -o "$work/$display" --display "$display"
done

# Screen 1 is the title screen; 4 the kite page, 12 the lake, 15 the moon in the lake.
cp "$work/composite/001.png" "$here/title-composite.png"
cp "$work/composite/004.png" "$here/kite-composite.png"
cp "$work/rgb/012.png" "$here/lake-rgb.png"
cp "$work/pcjr/015.png" "$here/glow-pcjr.png"

# The kite's outlines drawn and none of its fills yet: step 12 of 19.
"$tale" pic render "$story/KITE.PIC" --frame -o "$work/kite.png" --steps "$work/steps"
cp "$work/steps/012.png" "$here/kite-outlines.png"

ls -l "$here"/*.png
