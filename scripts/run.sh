#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds tale and reads a story with it. Only what building and
# reading need is installed, and only tale is built (scripts/test.sh sets up and builds the rest).
# Arguments are passed to tale (for example a story folder).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" run
"$root/scripts/build.sh" "$root/build" -DTALE_TESTS=OFF -DTALE_BENCH=OFF
exec "$root/build/tale" "$@"
