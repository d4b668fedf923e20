#!/usr/bin/env bash
# Links the web program again with function names kept (--profiling-funcs) into build-web/profile/ and
# prints what its code is made of (tools/web/wasm_sizes.py). Run tools/build-web.sh first.
set -euo pipefail
cd "$(dirname "$0")/../.."
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
build=build-web/cmake
[ -f "$build/build.ninja" ] || { echo "wasm-breakdown: run tools/build-web.sh first" >&2; exit 1; }
mkdir -p build-web/profile
link=$(ninja -C "$build" -t commands latchkey_web | tail -1)
link=${link#: && }
link=${link% && :}
link=${link/-o backends\/web\/latchkey.js/-o ../profile/latchkey.js --profiling-funcs}
(cd "$build" && eval "$link")
python3 tools/web/wasm_sizes.py build-web/profile/latchkey.wasm "$@"
