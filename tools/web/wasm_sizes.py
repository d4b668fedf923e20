#!/usr/bin/env python3
"""What a WebAssembly file is made of: the size of each section and of the code grouped by where it
comes from (the game's layers, the C++ library's parts, nlohmann-json, ...), read from the names a
`--profiling-funcs` link keeps. tools/web/wasm-breakdown.sh makes such a link of the web program.

Usage: tools/web/wasm_sizes.py FILE.wasm [--top N]
"""
import argparse
import re
import subprocess
import sys
from collections import defaultdict

SECTIONS = {0: "custom", 1: "type", 2: "import", 3: "function", 4: "table", 5: "memory", 6: "global",
            7: "export", 8: "start", 9: "element", 10: "code", 11: "data", 12: "datacount"}

# First match wins; patterns run on demangled names.
GROUPS = [
    ("nlohmann-json", r"nlohmann::"),
    ("std::regex", r"std::__2::(basic_regex|__match|__state|__owns|__bracket|__node|regex_)"),
    ("iostreams/locale", r"std::__2::(basic_(i|o)?stream|basic_(string|file)buf|basic_ios|ios_base|locale|"
                         r"__stdoutbuf|__stdinbuf|num_(get|put)|ctype|codecvt|moneypunct|money_|time_(get|put)|"
                         r"messages|collate|numpunct|__num_|__time|istreambuf|ostreambuf|basic_filebuf|"
                         r"basic_ifstream|basic_ofstream|basic_stringstream|basic_istringstream|"
                         r"basic_ostringstream)"),
    ("std::filesystem", r"std::__2::__fs::filesystem"),
    ("std::function/containers", r"std::__2::(__function|__tree|__hash|vector|deque|map|unordered|__split_buffer|"
                                 r"list|set|__list|pair|tuple|optional|variant|__variant|__deque)"),
    ("std::string/format", r"std::__2::(basic_string|to_string|__itoa|to_chars|from_chars|__floating|"
                           r"char_traits)"),
    ("game: core", r"^(Global|Title|AudioManager|SceneResources|core::)|Global::"),
    ("game: rooms/items/puzzles/menus/outreach", r"^(rooms::|items::|puzzles::|menus::|outreach::|Zoom_Touch|"
                                                r"Bg|Object_Collect|Inventory|Hit|Door|Click_fun|Box_add|Property|"
                                                r"My|Number|Swap|move_puzzle|Container|Area|Left|Coin|Skip|"
                                                r"Puzzle|Side|Menu|RV|Popup)"),
    ("runtime: scene loader", r"lk::(load_scene|SceneReader|scene_|check_scene|.*Loader|.*scene)"),
    ("runtime: replay", r"lk::(.*[Rr]eplay|Runner)"),
    ("runtime: web backend", r"lk::web::|^lk_"),
    ("runtime: other", r"lk::"),
    ("libc/malloc/compiler-rt", r"^(dlmalloc|dlfree|malloc|free|memcpy|memset|memmove|strlen|__|printf|"
                                r"vfprintf|fmt_|pop_arg|sn?printf|fwrite|strto|scan|__stdio|emscripten_|"
                                r"std::__2::__libcpp|operator|abort|_Z|\$|frexp|fmod|log|exp|pow|sin|cos|"
                                r"tan|atan|sqrt|floor|ceil|round|decfloat|hexfloat)"),
    ("C++ runtime (abi, exceptions, rtti)", r"(__cxa|__cxxabiv1|typeinfo|vtable|__dynamic_cast|std::__2::__throw)"),
]


def leb(data, i):
    result = shift = 0
    while True:
        b = data[i]
        i += 1
        result |= (b & 0x7F) << shift
        shift += 7
        if not b & 0x80:
            return result, i


def read(path):
    data = open(path, "rb").read()
    assert data[:4] == b"\0asm", "not a wasm file"
    i = 8
    sections, imports, bodies, names = [], 0, [], {}
    while i < len(data):
        sid = data[i]
        size, j = leb(data, i + 1)
        body = data[j:j + size]
        label = SECTIONS.get(sid, str(sid))
        if sid == 0:
            n, k = leb(body, 0)
            label = "custom " + body[k:k + n].decode()
            if body[k:k + n] == b"name":
                parse_names(body[k + n:], names)
        if sid == 2:
            count, k = leb(body, 0)
            for _ in range(count):
                for _ in range(2):
                    n, k = leb(body, k)
                    k += n
                kind = body[k]
                k += 1
                if kind == 0:
                    _, k = leb(body, k)
                    imports += 1
                elif kind == 1:
                    k += 1
                    flags = body[k]; k += 1
                    _, k = leb(body, k)
                    if flags & 1:
                        _, k = leb(body, k)
                elif kind == 2:
                    flags = body[k]; k += 1
                    _, k = leb(body, k)
                    if flags & 1:
                        _, k = leb(body, k)
                else:
                    k += 2
        if sid == 10:
            count, k = leb(body, 0)
            for _ in range(count):
                n, k2 = leb(body, k)
                bodies.append(k2 - k + n)
                k = k2 + n
        sections.append((label, size))
        i = j + size
    return sections, imports, bodies, names


def parse_names(body, names):
    i = 0
    while i < len(body):
        kind = body[i]
        size, i = leb(body, i + 1)
        end = i + size
        if kind == 1:
            count, i = leb(body, i)
            for _ in range(count):
                idx, i = leb(body, i)
                n, i = leb(body, i)
                names[idx] = body[i:i + n].decode(errors="replace")
                i += n
        i = end


def demangle(names):
    try:
        out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True, check=True)
        return out.stdout.split("\n")
    except (OSError, subprocess.CalledProcessError):
        return names


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("wasm")
    ap.add_argument("--top", type=int, default=15)
    a = ap.parse_args()
    sections, imports, bodies, names = read(a.wasm)
    total = sum(s for _, s in sections)
    print(f"{a.wasm}: {total:,} bytes")
    for label, size in sorted(sections, key=lambda s: -s[1]):
        print(f"  {size:>9,}  {label}")
    if not names:
        print("no function names: link with --profiling-funcs to see what the code is", file=sys.stderr)
        return 0
    raw = [names.get(imports + k, f"#{imports + k}") for k in range(len(bodies))]
    readable = demangle(raw)
    groups, biggest = defaultdict(int), []
    for name, size in zip(readable, bodies):
        group = next((g for g, rx in GROUPS if re.search(rx, name)), "other")
        groups[group] += size
        biggest.append((size, name))
    print("code by origin:")
    for g, size in sorted(groups.items(), key=lambda kv: -kv[1]):
        print(f"  {size:>9,}  {g}")
    print(f"largest functions:")
    for size, name in sorted(biggest, reverse=True)[:a.top]:
        print(f"  {size:>9,}  {name[:110]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
