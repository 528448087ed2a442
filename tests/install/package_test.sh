#!/usr/bin/env bash
# The Debian package: lintian finds no error in it, and unpacked into a temporary root it passes
# the checks of an installed tree. Usage: package_test.sh PACKAGE.deb
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
deb=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
depends=$(dpkg-deb -f "$deb" Depends)
grep -q libsdl2 <<<"$depends" || { echo "package: Depends lacks SDL2" >&2; exit 1; }
lintian --fail-on error --tag-display-limit 0 "$deb"
bash "$here/installed_tree.sh" "$root" /usr
