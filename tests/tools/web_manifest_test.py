#!/usr/bin/env python3
"""tools/web/manifest.py: the packed copy of a JSON file loses only the whitespace between its tokens.
   tests/tools/web_manifest_test.py [source dir]"""
import json
import os
import sys

src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
sys.path.insert(0, os.path.join(src, "tools", "web"))
import manifest  # noqa: E402

failed = False


def check(what, got, want):
    global failed
    if got != want:
        print(f"FAIL: {what}: {got!r}, expected {want!r}")
        failed = True


# source text -> packed text
cases = [
    ('{\n  "a b" : [ 1 , 2.50 ,\r\n\t1e5 ]\n}\n', '{"a b":[1,2.50,1e5]}'),
    ('{"say": "\\"hi\\" , \\\\", "x" : 1}', '{"say":"\\"hi\\" , \\\\","x":1}'),
    ('{"a": "\\" b \\""}', '{"a":"\\" b \\""}'),
    ('{"t": "  é \\u00fc  \\n "}', '{"t":"  é \\u00fc  \\n "}'),
    ('{"k": 1, "k": 2}', '{"k":1,"k":2}'),
    ('  "just a string "  ', '"just a string "'),
    ('{"a": tru e}', '{"a": tru e}'),
    ('{"a": [1, 2}', '{"a": [1, 2}'),
    ('', ''),
]
for source, want in cases:
    check(repr(source), manifest.compact_json(source), want)

# Every shipped scene and settings file packs to the same value.
content = os.path.join(src, "content")
for root, _, names in os.walk(content):
    for name in names:
        if name.endswith(".json"):
            with open(os.path.join(root, name), encoding="utf-8") as f:
                text = f.read()
            packed = manifest.compact_json(text)
            check(name + " as a value", json.loads(packed), json.loads(text))
            if len(packed) >= len(text) and any(c in text for c in " \n"):
                check(name + " is smaller", len(packed) < len(text), True)

sys.exit(1 if failed else 0)
