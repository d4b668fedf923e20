#!/usr/bin/env bash
# The clang tree CI builds once for two steps, the sanitized test suite (tools/ci/sanitize.sh) and the
# fuzz targets (tools/ci/fuzz.sh): ASan with LeakSanitizer, UBSan and libFuzzer's coverage, warnings as
# errors (so it is also the build matrix's second compiler). Configures BUILD_DIR, then builds TARGETs
# (default: everything).
#   tools/ci/asan_tree.sh BUILD_DIR [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/ci/need.sh clang libclang-rt-14-dev
out="$1"
shift
# -O1 and line tables only: a third less compile time than -O2 -g, and reports still name file and line.
CC=clang CXX=clang++ cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLATCHKEY_FUZZ=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" -DLATCHKEY_WERROR=ON -DLATCHKEY_BENCH=OFF \
    >/dev/null
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
cmake --build "$out" -j "${JOBS:-$(nproc)}" "${targets[@]}"
