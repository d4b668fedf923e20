#!/usr/bin/env bash
# Set-up, build, and every test.
set -euo pipefail
cd "$(dirname "$0")/.."
LATCHKEY_WERROR=ON bash tools/build.sh
cd build
ctest --output-on-failure -j "$(nproc)" --timeout 300
bash ../tools/ci/web.sh  # the web build, its size check and the browser tests
