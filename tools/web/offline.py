#!/usr/bin/env python3
"""Writes OUT/sw.js, the worker that keeps the game's files for play without a network, from web/sw.js:
the list of every file of the build with its SHA-256, and a version made from that list and the worker,
so a build that changes any file is a new version and one that changes none is not.

Kept: every file under OUT but the build's own tree (cmake/), the precompressed copies (.gz, .br) and the
worker itself.

Usage: tools/web/offline.py OUT
"""
import hashlib
import json
import os
import sys

TEMPLATE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web", "sw.js")


def kept(out):
    for root, dirs, names in os.walk(out):
        dirs.sort()
        if root == out and "cmake" in dirs:
            dirs.remove("cmake")
        for name in sorted(names):
            rel = os.path.relpath(os.path.join(root, name), out).replace(os.sep, "/")
            if rel == "sw.js" or rel.endswith((".gz", ".br")):
                continue
            yield rel


def main():
    out = sys.argv[1]
    files = []
    for rel in kept(out):
        with open(os.path.join(out, rel), "rb") as f:
            files.append([rel, hashlib.sha256(f.read()).hexdigest()])
    with open(TEMPLATE, encoding="utf-8") as f:
        text = f.read()
    # A new worker is a new version too.
    version = hashlib.sha256((json.dumps(files) + text).encode()).hexdigest()[:16]
    for key, value in (("'@VERSION@'", json.dumps(version)), ("@FILES@", json.dumps(files, indent=0))):
        if key not in text:
            sys.exit("offline: web/sw.js has no " + key)
        text = text.replace(key, value)
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8") as f:
        f.write(text)
    print(f"offline: sw.js keeps {len(files)} files, version {version}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
