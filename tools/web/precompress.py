#!/usr/bin/env python3
"""Writes FILE.gz (gzip -9) and, where Debian's brotli tool is installed, FILE.br (quality 11) beside
every file of the web build that compresses, for tools/web/serve.py to send as they are. A compressed
copy that would not be smaller is not kept; copies whose file is gone are removed.

Usage: tools/web/precompress.py OUT
"""
import gzip
import os
import shutil
import subprocess
import sys

# Already compressed: sent as they are.
AS_THEY_ARE = (".ogg", ".png", ".gz", ".br")


def files(out):
    for root, dirs, names in os.walk(out):
        if root == out and "cmake" in dirs:
            dirs.remove("cmake")  # the build's own tree
        for name in names:
            yield os.path.join(root, name)


def fresh(path, packed):
    """The compressed copy was made from this very file (made after it was last written)."""
    return os.path.exists(packed) and os.path.getmtime(packed) >= os.path.getmtime(path)


def keep_if_smaller(path, packed, data):
    if len(data) < os.path.getsize(path):
        with open(packed, "wb") as f:
            f.write(data)
    elif os.path.exists(packed):
        os.remove(packed)


def main():
    out = sys.argv[1]
    brotli = shutil.which("brotli")
    if not brotli:
        print("precompress: no brotli tool (Debian package brotli): gzip only", file=sys.stderr)
    for path in sorted(files(out)):
        if path.endswith((".gz", ".br")):
            if not os.path.exists(path[:-3]):
                os.remove(path)
            continue
        if path.endswith(AS_THEY_ARE):
            continue
        with open(path, "rb") as f:
            data = f.read()
        if not fresh(path, path + ".gz"):
            keep_if_smaller(path, path + ".gz", gzip.compress(data, compresslevel=9, mtime=0))
        if brotli and not fresh(path, path + ".br"):
            packed = subprocess.run([brotli, "-q", "11", "-c", path], check=True, capture_output=True).stdout
            keep_if_smaller(path, path + ".br", packed)
        elif not brotli and os.path.exists(path + ".br"):
            os.remove(path + ".br")
    return 0


if __name__ == "__main__":
    sys.exit(main())
