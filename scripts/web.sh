#!/usr/bin/env bash
# Builds tale for the browser. Usage: web.sh [DIR] (default build-web). DIR/page/ then holds
# the page: index.html, its script and style, and tale.js (the program, its wasm inside), and
# the picture editor's page, editor.html with its own program tale-editor.js.
# TALE_NATIVE_BUILD names a native build to take the generated sources from (else DIR/native).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/build-web}" && cd "${1:-$root/build-web}" && pwd)
"$root/scripts/setup.sh" web
# A failed build leaves no page behind.
rm -rf "$out/page"

native=${TALE_NATIVE_BUILD:-$out/native}
if [[ ! -f $native/build.ninja ]]; then
  "$root/scripts/build.sh" "$native" -DTALE_TESTS=OFF -DTALE_BENCH=OFF --
fi
# Only the font table and the bundled story, with the native tools that make them.
"$root/scripts/build.sh" "$native" -- generated/font8x8.cpp generated/bundled_story.cpp \
  tale_make_icons

# Emscripten's tools are Node scripts that need Debian's Node modules.
export NODE_PATH=/usr/share/nodejs
"$root/scripts/build.sh" --web "$out/wasm" -DCMAKE_BUILD_TYPE=Release \
  -DTALE_GENERATED="$native/generated"

mkdir -p "$out/page"
cp "$root/web/index.html" "$root/web/tale.css" "$root/web/tale-glue.js" "$root/web/speech.js" "$out/wasm/tale.js" \
  "$root/web/sw.js" "$root/web/manifest.webmanifest" "$root/web/site.js" "$root/web/offline.js" \
  "$root/web/editor.html" "$root/web/editor.css" "$root/web/editor.js" "$out/wasm/tale-editor.js" \
  "$out/page/"
# tale's icon, drawn by tale: the page's own and the app's.
"$native/tale_make_icons" "$root/dist/icon.txt" "$out/icons" 32 192 512
for size in 32 192 512; do
  cp "$out/icons/${size}x$size/apps/tale.png" "$out/page/tale-$size.png"
done
echo "web: $out/page/index.html"
