#!/usr/bin/env bash
# Builds the Debian package tale_VERSION_ARCH.deb with CPack, its Depends computed from the
# binary's libraries. Usage: package.sh [BUILD_DIR, default build-package]; the package is
# left in BUILD_DIR and its path printed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-package}")
"$root/scripts/setup.sh" package
# The build's progress goes to standard error: standard output is the package's path.
if [ ! -f "$build/CPackConfig.cmake" ]; then
  CXX=${CXX:-g++} "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DTALE_TESTS=OFF \
    -DTALE_BENCH=OFF >&2
else
  "$root/scripts/build.sh" "$build" >&2
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
(cd "$build" && cpack -G DEB -B "$build/package" >"$log" 2>&1) || { cat "$log" >&2; exit 1; }
ls "$build"/package/tale_*.deb
