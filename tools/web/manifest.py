#!/usr/bin/env python3
"""Writes OUT/manifest.json: what the web page downloads before the title page (the program, the scene
and the art) and what it fetches afterwards (sounds, the walkthrough), with each file's size in bytes.

Usage: tools/web/manifest.py OUT
"""
import json
import os
import sys

BOOT = ("scenes/", "art/")


def main():
    out = sys.argv[1]
    content = os.path.join(out, "content")
    boot, later = [], []
    for root, _, names in os.walk(content):
        for name in sorted(names):
            full = os.path.join(root, name)
            rel = os.path.relpath(full, content).replace(os.sep, "/")
            if rel.startswith("sounds/") and not rel.endswith(".ogg"):
                continue
            entry = {"path": rel, "bytes": os.path.getsize(full)}
            (boot if rel.startswith(BOOT) else later).append(entry)
    program = {name: {"path": "latchkey." + name, "bytes": os.path.getsize(os.path.join(out, "latchkey." + name))}
               for name in ("js", "wasm")}
    manifest = {**program, "boot": sorted(boot, key=lambda e: e["path"]),
                "later": sorted(later, key=lambda e: e["path"])}
    with open(os.path.join(out, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
