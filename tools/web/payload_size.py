#!/usr/bin/env python3
"""Checks what the web page makes the player download, as a server that compresses with gzip sends it.

Before the title page is interactive: the page, its style and scripts, the manifest, the program, the
pack of the scene and art, and any other content the manifest lists to load first; at most 500 KB. The whole game (that and everything the
page fetches afterwards): at most 2 MB. Sounds are counted as they are (Ogg does not compress further).
Prints each file and both totals; exits 1 when a limit is passed.

Usage: tools/web/payload_size.py OUT [--boot-limit BYTES] [--total-limit BYTES]
"""
import argparse
import gzip
import json
import os
import sys

PAGE = ["index.html", "style.css", "icon.svg", "page-host.js", "loader.js", "manifest.json"]


def sent_size(path):
    with open(path, "rb") as f:
        data = f.read()
    if path.endswith((".ogg", ".png")):
        return len(data)
    return len(gzip.compress(data, compresslevel=9, mtime=0))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--boot-limit", type=int, default=500_000)
    ap.add_argument("--total-limit", type=int, default=2_000_000)
    a = ap.parse_args()
    with open(os.path.join(a.out, "manifest.json")) as f:
        manifest = json.load(f)
    boot = PAGE + [manifest["js"]["path"], manifest["wasm"]["path"]]
    boot += ["content/" + manifest["pack"]["path"]] + ["content/" + e["path"] for e in manifest["boot"]]
    later = ["content/" + e["path"] for e in manifest["later"]]

    def table(names):
        total = 0
        for n in names:
            s = sent_size(os.path.join(a.out, n))
            total += s
            print(f"  {s:>9,}  {n}")
        return total

    print("before the title page:")
    boot_total = table(boot)
    print("afterwards:")
    later_total = table(later)
    whole = boot_total + later_total
    print(f"payload: {boot_total:,} bytes before the title page (limit {a.boot_limit:,}), "
          f"{whole:,} bytes in all (limit {a.total_limit:,})")
    ok = True
    if boot_total > a.boot_limit:
        print("payload: too much to download before the title page", file=sys.stderr)
        ok = False
    if whole > a.total_limit:
        print("payload: the whole game is too large", file=sys.stderr)
        ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
