#!/usr/bin/env python3
"""Writes OUT/manifest.json: what the web page downloads before the title page and what it fetches
afterwards, with each file's size in bytes.

Before the title page: the program, the settings, the scene and the art the title page names. Their text
files go into one pack, OUT/content/boot.json (an object of path -> text), which compresses far better than
the files one by one and arrives in one request (the files themselves are removed); other files of that set
stay apart; the JSON files go in without the whitespace between their tokens. Afterwards: the rest of the
art in a pack of its own, OUT/content/art.json, with each picture's size from its header in the manifest (so
the game lays it out before it arrives; a picture whose header gives none stays in the first pack), sounds,
the walkthrough.

Usage: tools/web/manifest.py OUT
"""
import json
import os
import re
import struct
import sys

BOOT = ("scenes/", "art/", "settings.json")
PACK = "boot.json"
ART = "art.json"
# The scene files whose pictures the title page shows (the cursors too). One missed is no fault: the title
# page then waits for the later pack.
TITLE = ("scenes/main.json", "scenes/parts/title.json", "scenes/parts/resources.json")
SIZE = re.compile(r'\s(width|height)\s*=\s*["\']\s*([0-9]*\.?[0-9]+)\s*(px)?\s*["\']')


def picture_size(path, data):
    """[width, height] from a PNG's IHDR or an SVG's width and height in pixels, as the page reads them;
    None when the header does not say."""
    if path.endswith(".png"):
        if len(data) < 24 or data[12:16] != b"IHDR":
            return None
        w, h = struct.unpack(">II", data[16:24])
        return [w, h] if w and h else None
    if not path.endswith(".svg"):
        return None
    tag = re.search(r"<svg\b[^>]*>", data[:4096].decode("utf-8", "replace"), re.I)
    if not tag:
        return None
    found = {}
    for m in SIZE.finditer(tag.group(0)):
        found.setdefault(m.group(1), float(m.group(2)))
    w, h = found.get("width", 0), found.get("height", 0)
    if not (w > 0 and h > 0):
        return None
    return [int(w) if w == int(w) else w, int(h) if h == int(h) else h]


def compact_json(text):
    """The JSON text without the whitespace between its tokens, every token as written (numbers, strings,
    duplicate keys and all); text that is not JSON comes back as it is, so the game reports its fault.
    Only the packed copy is compact: `latchkey check` and the desktop read the author's files, lines and
    all."""
    try:
        json.loads(text)
    except ValueError:
        return text
    out, start, i, n = [], 0, 0, len(text)
    while i < n:
        c = text[i]
        if c == '"':
            i += 1
            while text[i] != '"':
                i += 2 if text[i] == "\\" else 1
            i += 1
        elif c in " \t\n\r":
            out.append(text[start:i])
            while i < n and text[i] in " \t\n\r":
                i += 1
            start = i
        else:
            i += 1
    out.append(text[start:])
    return "".join(out)


def main():
    out = sys.argv[1]
    content = os.path.join(out, "content")
    pack, boot, later, art, sizes = {}, [], [], {}, {}
    named = set()
    for scene in TITLE:
        try:
            with open(os.path.join(content, scene), encoding="utf-8") as f:
                named.update(re.findall(r'"(art/[^"]+)"', f.read()))
        except OSError:
            pass
    for root, dirs, names in os.walk(content):
        dirs.sort()
        for name in sorted(names):
            full = os.path.join(root, name)
            rel = os.path.relpath(full, content).replace(os.sep, "/")
            # The pack itself, the WAVs the sounds are made from, and the precompressed copies of a
            # previous build (tools/web/precompress.py makes them again) are not the game's files.
            if rel in (PACK, ART) or (rel.startswith("sounds/") and not rel.endswith(".ogg")) or rel.endswith((".gz", ".br")):
                continue
            if rel.startswith(BOOT):
                with open(full, "rb") as f:
                    data = f.read()
                try:
                    text = data.decode("utf-8")
                    size = picture_size(rel.lower(), data) if rel.startswith("art/") else None
                    if size and rel not in named:
                        art[rel], sizes[rel] = text, size
                    else:
                        pack[rel] = compact_json(text) if rel.endswith(".json") else text
                    os.remove(full)  # it is in a pack now
                    continue
                except UnicodeDecodeError:
                    boot.append({"path": rel, "bytes": len(data)})
            else:
                later.append({"path": rel, "bytes": os.path.getsize(full)})
    for name, texts in ((PACK, pack), (ART, art)):
        with open(os.path.join(content, name), "w", encoding="utf-8") as f:
            json.dump(texts, f, separators=(",", ":"), ensure_ascii=False, sort_keys=True)
    later.insert(0, {"path": ART, "bytes": os.path.getsize(os.path.join(content, ART))})
    program = {name: {"path": "latchkey." + name, "bytes": os.path.getsize(os.path.join(out, "latchkey." + name))}
               for name in ("js", "wasm")}
    manifest = {**program, "pack": {"path": PACK, "bytes": os.path.getsize(os.path.join(content, PACK))},
                "boot": boot, "later": later, "art": {"path": ART, "sizes": dict(sorted(sizes.items()))}}
    with open(os.path.join(out, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
