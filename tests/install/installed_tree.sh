#!/usr/bin/env bash
# Checks an installed tale under ROOT (a DESTDIR or an unpacked package) with prefix PREFIX:
# the binary runs and reads the bundled story, the manual pages format without warnings, the
# desktop entry and the AppStream metadata validate, the icons are there at every size, and
# each shell's completion loads and knows every option of the help.
# Usage: installed_tree.sh ROOT PREFIX
set -euo pipefail
# Outputs are taken whole before they are searched: a `grep -q` that stops at its first match
# would cut the writer off, and pipefail would count that as a failure.
root=$1
prefix=$2
p=$root$prefix
fail() { echo "installed tree: $*" >&2; exit 1; }

tale=$p/bin/tale
[ -x "$tale" ] || fail "no $tale"
version=$("$tale" --version)
grep -Eq '^tale [0-9]+\.[0-9]+\.[0-9]+' <<<"$version" || fail "--version says '$version'"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && "$tale" --frontend headless --keys n,space,space,space,space,space,space,esc \
  --dump "$work/dump" >/dev/null) || fail "the headless reading of the bundled story failed"
ls "$work/dump"/*.png >/dev/null 2>&1 || fail "the reading dumped no screen"

# The modules are in place and load: the window's is found (a display that is not there is
# then the one complaint; under the sanitizers, the leak check passes over what SDL's own
# libraries keep), and a headless reading maps none of their libraries.
for module in window archive chafa; do
  [ -f "$p/lib/tale/tale-$module.so" ] || fail "no module $p/lib/tale/tale-$module.so"
done
status=0
said=$(DISPLAY=:9999 ASAN_OPTIONS=detect_leaks=0 "$tale" --frontend window 2>&1) || status=$?
[ "$status" = 2 ] && grep -q "there is no display" <<<"$said" ||
  fail "--frontend window without its display said '$said' with status $status"
(cd "$work" && LD_DEBUG=files LD_DEBUG_OUTPUT="$work/ld" "$tale" --frontend headless --keys n \
  >/dev/null) || fail "the headless reading failed"
loaded=$(cat "$work"/ld.*)
if grep -E 'file=[^ ]*(libSDL2|libX11|libarchive|libchafa|libspeechd|libespeak|tale-window|tale-archive|tale-chafa|tale-speech)' <<<"$loaded" \
  >/dev/null; then
  fail "a headless reading loads the libraries of a module"
fi

for page in tale tale-pic tale-new tale-build tale-unbuild tale-preview tale-edit tale-check tale-export; do
  man_page=$p/share/man/man1/$page.1.gz
  [ -f "$man_page" ] || fail "no $man_page"
  warnings=$(MANWIDTH=80 man --warnings -l "$man_page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $page: $warnings"
  shown=$(MANWIDTH=80 man -l "$man_page" 2>/dev/null)
  grep -q "SYNOPSIS" <<<"$shown" || fail "man $page has no synopsis"
  wide=$(awk 'length > 80' <<<"$shown")
  [ -z "$wide" ] || fail "man $page has lines over 80 columns: $wide"
  grep -qE '^ *(ARGUMENTS|OPTIONS):$' <<<"$shown" && fail "man $page has a section title in its body text"
done

desktop=$(ls "$p"/share/applications/*.desktop)
desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
metainfo=$(ls "$p"/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "appstreamcli validate $metainfo"; }

for size in 16 22 24 32 48 64 128 256; do
  icon=$p/share/icons/hicolor/${size}x${size}/apps/tale.png
  kind=$(file "$icon")
  grep -q "PNG image data, $size x $size" <<<"$kind" || fail "no $size px icon"
done

# Every option of the help, in every shell's completion.
options=$("$tale" --help | grep -oE '(^|[ ,])--[a-z][a-z-]*' | sed 's/^[ ,]//' | sort -u)
bash_completion=$p/share/bash-completion/completions/tale
zsh_completion=$p/share/zsh/vendor-completions/_tale
fish_completion=$p/share/fish/vendor_completions.d/tale.fish
for option in $options; do
  grep -q -- "$option" "$bash_completion" || fail "the bash completion lacks $option"
  grep -q -- "$option" "$zsh_completion" || fail "the zsh completion lacks $option"
  grep -q -- "-l ${option#--}" "$fish_completion" || fail "the fish completion lacks $option"
done
loaded=$(bash -c "source /usr/share/bash-completion/bash_completion; source '$bash_completion';
  complete -p tale")
grep -q _tale <<<"$loaded" || fail "the bash completion does not load"
if command -v zsh >/dev/null; then
  zsh -n "$zsh_completion" || fail "the zsh completion does not parse"
fi
if command -v fish >/dev/null; then
  fish --no-execute "$fish_completion" || fail "the fish completion does not parse"
fi
# The bash completion's own answers: subcommands, option values and --keys names.
answer() {
  bash -c "source /usr/share/bash-completion/bash_completion; source '$bash_completion'
    COMP_WORDS=($1); COMP_CWORD=\$((\${#COMP_WORDS[@]} - 1)); COMP_LINE='$1'; COMP_POINT=\${#COMP_LINE}
    _tale tale; printf '%s\n' \"\${COMPREPLY[@]}\""
}
grep -qx check <<<"$(answer "tale ch")" || fail "bash completes no subcommand"
grep -qx pcjr <<<"$(answer "tale --machine p")" || fail "bash completes no --machine value"
grep -qx headless <<<"$(answer "tale --frontend h")" || fail "bash completes no --frontend value"
grep -qx "space,enter" <<<"$(answer "tale --keys space,en")" || fail "bash completes no key name"
grep -qx "space,ctrl-enter" <<<"$(answer "tale --keys space,ctrl-en")" ||
  fail "bash completes no key name after a modifier"
grep -qx "alt-shift-f1" <<<"$(answer "tale --keys alt-shift-f")" ||
  fail "bash completes no key name after two modifiers"
if command -v fish >/dev/null; then
  fish -c "source '$fish_completion'; complete -C 'tale --keys space,ctrl-en'" |
    grep -q "^space,ctrl-enter" || fail "fish completes no key name after a modifier"
fi
echo "installed tree: ok"
