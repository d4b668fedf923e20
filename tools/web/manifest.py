#!/usr/bin/env python3
"""Writes OUT/manifest.json: what the web page downloads before the title page and what it fetches
afterwards, with each file's size in bytes.

Before the title page: the program, the settings, the scene and the art. Their text files go into one pack,
OUT/content/boot.json (an object of path -> text), which compresses far better than the files one by
one and arrives in one request (the files themselves are removed); other files of that set stay apart. Afterwards: sounds, the walkthrough.

Usage: tools/web/manifest.py OUT
"""
import json
import os
import sys

BOOT = ("scenes/", "art/", "settings.json")
PACK = "boot.json"


def main():
    out = sys.argv[1]
    content = os.path.join(out, "content")
    pack, boot, later = {}, [], []
    for root, dirs, names in os.walk(content):
        dirs.sort()
        for name in sorted(names):
            full = os.path.join(root, name)
            rel = os.path.relpath(full, content).replace(os.sep, "/")
            # The pack itself, the WAVs the sounds are made from, and the precompressed copies of a
            # previous build (tools/web/precompress.py makes them again) are not the game's files.
            if rel == PACK or (rel.startswith("sounds/") and not rel.endswith(".ogg")) or rel.endswith((".gz", ".br")):
                continue
            if rel.startswith(BOOT):
                with open(full, "rb") as f:
                    data = f.read()
                try:
                    pack[rel] = data.decode("utf-8")
                    os.remove(full)  # it is in the pack now
                    continue
                except UnicodeDecodeError:
                    boot.append({"path": rel, "bytes": len(data)})
            else:
                later.append({"path": rel, "bytes": os.path.getsize(full)})
    with open(os.path.join(content, PACK), "w", encoding="utf-8") as f:
        json.dump(pack, f, separators=(",", ":"), ensure_ascii=False, sort_keys=True)
    program = {name: {"path": "latchkey." + name, "bytes": os.path.getsize(os.path.join(out, "latchkey." + name))}
               for name in ("js", "wasm")}
    manifest = {**program, "pack": {"path": PACK, "bytes": os.path.getsize(os.path.join(content, PACK))},
                "boot": boot, "later": later}
    with open(os.path.join(out, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
