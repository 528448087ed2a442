#!/usr/bin/env bash
# Builds the Debian package tale_VERSION_ARCH.deb with CPack: its Depends computed from the
# binary's libraries, its Recommends from the modules', and the web page carried.
# Usage: package.sh [BUILD_DIR, default build-package]; the package is left in BUILD_DIR and
# its path printed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-package}")
"$root/scripts/setup.sh" package web
# The build's progress goes to standard error: standard output is the package's path.
if [ ! -f "$build/CPackConfig.cmake" ]; then
  CXX=${CXX:-g++} "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DTALE_TESTS=OFF \
    -DTALE_BENCH=OFF -- >&2
fi
# The package carries the web page, for tale export --web: when the build carries none, the
# page is built (in BUILD_DIR/web, from this build's generated sources) and the build given it.
page=$(sed -n 's/^TALE_WEB_PAGE:PATH=//p' "$build/CMakeCache.txt")
if [ -z "$page" ] || [ ! -f "$page/index.html" ]; then
  TALE_NATIVE_BUILD=$build "$root/scripts/web.sh" "$build/web" >&2
  "$root/scripts/build.sh" "$build" -DTALE_WEB_PAGE="$build/web/page" -- >&2
fi
"$root/scripts/build.sh" "$build" >&2
log=$(mktemp)
trap 'rm -f "$log"' EXIT
(cd "$build" && cpack -G DEB -B "$build/package" >"$log" 2>&1) || { cat "$log" >&2; exit 1; }
ls "$build"/package/tale_*.deb
