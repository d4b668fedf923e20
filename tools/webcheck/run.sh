#!/usr/bin/env bash
# Checks that the runtime and the game build for the web with Debian's Emscripten (apt-get install
# emscripten), without the web backend: configures the project with emcmake (exceptions off, no
# desktop backend), builds tools/webcheck/main.cpp and runs it under node on the shipped scene.
#   tools/webcheck/run.sh [build dir]   (default: build-webcheck)
set -euo pipefail
cd "$(dirname "$0")/../.."
out="${1:-build-webcheck}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"  # optimised links need acorn
emcmake cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-MinSizeRel}" >/dev/null
cmake --build "$out" -j "${JOBS:-4}" --target latchkey_webcheck
ls -l "$out/latchkey_webcheck.js" "$out/latchkey_webcheck.wasm" "$out/latchkey_webcheck.data"
# Node 18+ has a fetch() that this Emscripten mistakes for a browser's when loading the wasm.
(cd "$out" && node --no-experimental-fetch latchkey_webcheck.js /content /data)
