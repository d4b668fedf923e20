#!/usr/bin/env bash
# Checks that the runtime and the game build for the web with Debian's Emscripten (apt-get install
# emscripten), without the web backend: compiles every portable source with exceptions off, links
# tools/webcheck/main.cpp and runs it under node on the shipped scene.
#   tools/webcheck/run.sh [build dir]   (default: build-webcheck; objects go to <dir>/web)
set -euo pipefail
cd "$(dirname "$0")/../.."
out="${1:-build-webcheck}/web"
mkdir -p "$out/include"
# Only nlohmann from /usr/include: the whole of it would shadow Emscripten's own libc headers.
ln -sfn /usr/include/nlohmann "$out/include/nlohmann"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"  # optimised links need acorn

opt="${OPT:--Os}"
flags=(-std=c++20 "$opt" -fno-exceptions -I. -isystem "$out/include"
       -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
       -Woverloaded-virtual -Wimplicit-fallthrough -Werror
       # Every coroutine warns that this compiler's fallback header goes away in LLVM 15.
       -Wno-deprecated-experimental-coroutine)

# app/ is portable apart from the desktop backend, which it reaches only with LATCHKEY_HAVE_SDL;
# main.cpp is the desktop program.
mapfile -t srcs < <(find platform core rooms items puzzles menus services backends/headless app \
                        -name '*.cpp' ! -path app/main.cpp 2>/dev/null | sort)
rm -rf "$out/obj"
for src in "${srcs[@]}"; do echo "$src"; done |
    xargs -P "$(nproc)" -I{} sh -c 'o="$0/obj/${1%.cpp}.o" s="$1"; shift; mkdir -p "${o%/*}" && em++ "$@" -c "$s" -o "$o"' \
        "$out" {} "${flags[@]}"
echo "webcheck: compiled ${#srcs[@]} sources"

em++ "${flags[@]}" tools/webcheck/main.cpp $(find "$out/obj" -name '*.o' | sort) -o "$out/webcheck.js" \
    --preload-file content@/content -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
ls -l "$out/webcheck.js" "$out/webcheck.wasm" "$out/webcheck.data"
# Node 18+ has a fetch() that this Emscripten mistakes for a browser's when loading the wasm.
(cd "$out" && node --no-experimental-fetch webcheck.js /content /data)
