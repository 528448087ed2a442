#!/usr/bin/env bash
# cmake --install into a temporary DESTDIR, then the checks of an installed tree.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
destdir=$(mktemp -d)
trap 'rm -rf "$destdir"' EXIT
DESTDIR=$destdir cmake --install "$1" --prefix /opt/tale >/dev/null
bash "$here/installed_tree.sh" "$destdir" /opt/tale
