#!/usr/bin/env python3
"""Writes the web pages and scripts into OUT from web/.

The two game pages come from one source, web/page.html: a line "<!-- @plain -->" starts a block only the
plain web page (index.html) keeps, "<!-- @package -->" one only the package build's page (package.html)
keeps, and "<!-- @end -->" returns to lines both keep. A line "<!-- @source ... -->" says what the file is
and is left out of both.

Every web/*.js is written with each line "// @include PATH" replaced by the file at web/PATH, so the two
host scripts share their ad overlay and each is still one download.

A marker this does not know, a block left open or an include outside web/ stops the build with the line.

Usage: tools/web/pages.py OUT [WEB_DIR]
"""
import os
import re
import sys

PAGES = {"plain": "index.html", "package": "package.html"}
MARKER = re.compile(r"^\s*<!--\s*@(\w+)\b.*-->\s*$")
INCLUDE = re.compile(r"^\s*//\s*@include\s+(\S+)\s*$")


class SourceError(Exception):
    pass


def pages(lines, where):
    """The text of each page, by variant, from the lines of the one source."""
    out = {variant: [] for variant in PAGES}
    block = None
    for number, line in enumerate(lines, 1):
        m = MARKER.match(line)
        if m is None:
            if re.search(r"<!--\s*@", line):
                raise SourceError(f"{where}:{number}: a marker stands alone on its line")
            for variant in PAGES:
                if block is None or block == variant:
                    out[variant].append(line)
            continue
        word = m.group(1)
        if word == "source":
            continue
        if word == "end":
            if block is None:
                raise SourceError(f"{where}:{number}: @end with no block open")
            block = None
        elif word in PAGES:
            block = word
        else:
            raise SourceError(f"{where}:{number}: unknown marker @{word} (known: @plain, @package, @end, @source)")
    if block is not None:
        raise SourceError(f"{where}: the @{block} block is not closed with @end")
    return {variant: "".join(text) for variant, text in out.items()}


def expand(lines, web, where):
    """The script's text with each include line replaced by the file it names."""
    out = []
    for number, line in enumerate(lines, 1):
        m = INCLUDE.match(line)
        if m is None:
            out.append(line)
            continue
        path = os.path.realpath(os.path.join(web, m.group(1)))
        if os.path.commonpath([path, os.path.realpath(web)]) != os.path.realpath(web):
            raise SourceError(f"{where}:{number}: {m.group(1)} is outside {web}")
        if not os.path.isfile(path):
            raise SourceError(f"{where}:{number}: no file {m.group(1)}")
        with open(path, encoding="utf-8") as f:
            included = f.read()
        if re.search(r"^\s*//\s*@include", included, re.M):
            raise SourceError(f"{where}:{number}: {m.group(1)} includes again")
        out.append(included if included.endswith("\n") else included + "\n")
    return "".join(out)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip().splitlines()[-1])
    out = sys.argv[1]
    web = sys.argv[2] if len(sys.argv) == 3 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web")
    try:
        source = os.path.join(web, "page.html")
        with open(source, encoding="utf-8") as f:
            written = {PAGES[v]: text for v, text in pages(f.readlines(), source).items()}
        for name in sorted(os.listdir(web)):
            if name.endswith(".js"):
                with open(os.path.join(web, name), encoding="utf-8") as f:
                    written[name] = expand(f.readlines(), web, os.path.join(web, name))
    except (SourceError, OSError) as e:
        sys.exit(f"pages: {e}")
    os.makedirs(out, exist_ok=True)
    for name, text in written.items():
        with open(os.path.join(out, name), "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
