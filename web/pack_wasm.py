"""Puts a program's WebAssembly inside its script: gzipped, in base64, in place of the mark
that web/packed-wasm.js leaves. The script is replaced whole or, on a failure, removed, so that
the build makes it again.

Usage: pack_wasm.py SCRIPT WASM
"""

import base64
import gzip
import os
import sys

MARK = "@TALE_PACKED_WASM@"


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: pack_wasm.py SCRIPT WASM")
    script, wasm = sys.argv[1:]
    try:
        with open(script, encoding="utf-8") as f:
            text = f.read()
        if text.count(MARK) != 1:
            raise ValueError("%s holds the mark %d times, not once" % (script, text.count(MARK)))
        with open(wasm, "rb") as f:
            # No time in the header: the same program packs to the same bytes.
            packed = base64.b64encode(gzip.compress(f.read(), compresslevel=9, mtime=0))
        with open(script + ".new", "w", encoding="utf-8") as f:
            f.write(text.replace(MARK, packed.decode("ascii")))
        os.replace(script + ".new", script)
    except (OSError, ValueError) as e:
        for path in (script, script + ".new"):
            if os.path.exists(path):
                os.remove(path)
        sys.exit("pack_wasm: %s" % e)


if __name__ == "__main__":
    main()
