#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds tale and reads a story with it.
# Arguments are passed to tale (for example a story folder).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build"
exec "$root/build/tale" "$@"
