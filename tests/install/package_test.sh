#!/usr/bin/env bash
# The Debian package: lintian finds neither error nor warning in it; it depends on what the
# binary links and only recommends the libraries of the modules; unpacked into a temporary root
# it passes the checks of an installed tree, exports a story as a web page, and a module whose
# library is not installed is one line that names the library.
# Usage: package_test.sh PACKAGE.deb
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
deb=$1
fail() { echo "package: $*" >&2; exit 1; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

# The libraries of the modules, each as the package names it: a minimal install (without
# Recommends) still reads headless and in the terminal.
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -q libdeflate <<<"$depends" || fail "Depends lacks the binary's libdeflate: '$depends'"
for library in libsdl2 libchafa libarchive; do
  if grep -q "$library" <<<"$depends"; then
    fail "Depends has the module library $library: '$depends'"
  fi
  grep -q "$library" <<<"$recommends" || fail "Recommends lacks $library: '$recommends'"
done

lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$root/lintian.log" 2>&1 ||
  { cat "$root/lintian.log" >&2; fail "lintian"; }
if grep -E '^[EW]: ' "$root/lintian.log" >/dev/null; then
  cat "$root/lintian.log" >&2
  fail "lintian has errors or warnings"
fi

bash "$here/installed_tree.sh" "$root" /usr
tale=$root/usr/bin/tale

# The installed tale publishes a story as a web page.
story=$root/work/story
mkdir -p "$story"
printf 'Moon\0Nobody\0Tested\0' >"$story/credits"
printf '\xF6\x50\x44\x30\x20\xF4\x0C\x50\x44\xFF' >"$story/banner"
printf 'A page of text.\r' >"$story/story"
status=0
said=$("$tale" export --web "$story" -o "$root/work/page" 2>&1) || status=$?
[ "$status" = 0 ] || fail "tale export --web said '$said' with status $status"
for file in index.html tale.js; do
  [ -s "$root/work/page/$file" ] || fail "tale export --web wrote no $file"
done

# A module whose library is missing: one line that names the library, status 2. The stand-in
# module needs a library of its own that is nowhere on the system.
modules=$root/usr/lib/tale
printf 'int tale_absent_value;\n' >"$root/work/absent.c"
printf 'extern int tale_absent_value;\nint tale_module_uses(void) { return tale_absent_value; }\n' \
  >"$root/work/module.c"
cc -shared -fPIC -o "$root/work/libtale-absent.so.0" -Wl,-soname,libtale-absent.so.0 \
  "$root/work/absent.c"
cc -shared -fPIC -o "$modules/tale-window.so" "$root/work/module.c" "$root/work/libtale-absent.so.0"
status=0
said=$(DISPLAY=:9999 "$tale" --frontend window "$story" 2>&1) || status=$?
lines=$(wc -l <<<"$said")
[ "$status" = 2 ] && [ "$lines" = 1 ] &&
  grep -q "the window module needs the library libtale-absent.so.0, which is not installed" \
    <<<"$said" || fail "a module without its library said '$said' with status $status"
echo "package: ok"
