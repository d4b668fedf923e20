#!/usr/bin/env bash
# Configures and builds into build/ (set-up included). LATCHKEY_WERROR=ON makes warnings errors (the
# test command and CI); playing never needs it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLATCHKEY_WERROR="${LATCHKEY_WERROR:-OFF}" >/dev/null
cmake --build build -j "$(nproc)"
