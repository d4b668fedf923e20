#!/usr/bin/env bash
# Configures and builds into build/ (set-up included). LATCHKEY_WERROR=ON makes warnings errors (the
# test command and CI); playing never needs it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
# CI builds without debug information (LATCHKEY_DEBUG_INFO=OFF): it never runs a debugger, and -g is
# about a third of the compile time.
flags="-O2 -g -DNDEBUG"
[ "${LATCHKEY_DEBUG_INFO:-ON}" = OFF ] && flags="-O2 -DNDEBUG"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
    -DLATCHKEY_WERROR="${LATCHKEY_WERROR:-OFF}" >/dev/null
cmake --build build -j "$(nproc)"
