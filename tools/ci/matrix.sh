#!/usr/bin/env bash
# The second compiler of the build matrix: Debian's clang, Release, warnings as errors, then the
# tests. Not in CI, whose clang build is the sanitizer tree (tools/ci/asan_tree.sh, also -Werror).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/ci/need.sh clang
out="${1:-build-clang}"
CC=clang CXX=clang++ cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLATCHKEY_WERROR=ON \
    -DLATCHKEY_BENCH=OFF >/dev/null
cmake --build "$out" -j "${JOBS:-$(nproc)}"
ctest --test-dir "$out" -j "${JOBS:-$(nproc)}" --timeout 300 --output-on-failure -E latchkey_window_under_xvfb \
    >"$out/ctest.log" 2>&1 || { grep -B2 -A40 'Failed' "$out/ctest.log" | head -300; exit 1; }
echo "matrix: clang Release builds warning-free and passes the tests"
