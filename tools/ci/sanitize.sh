#!/usr/bin/env bash
# The whole test suite built with AddressSanitizer (LeakSanitizer on) and UndefinedBehaviorSanitizer in
# the clang tree the fuzz targets share (tools/ci/asan_tree.sh); any report fails the run. Tests draw
# with SDL's dummy driver: the offscreen one leaks inside the libraries SDL loads, and so does a real
# window under Xvfb (the window tests are left out here; the plain build runs them).
#   tools/ci/sanitize.sh [BUILD_DIR (build-asan)]
set -euo pipefail
cd "$(dirname "$0")/../.."
out="${1:-build-asan}"
bash tools/ci/asan_tree.sh "$out"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$out" -j "${JOBS:-$(nproc)}" --timeout 600 --output-on-failure -E "latchkey_window_under_xvfb|latchkey_watch_with_seconds" \
    >"$out/ctest.log" 2>&1 || { grep -B2 -A40 -E 'Failed|ERROR|runtime error' "$out/ctest.log" | head -300; exit 1; }
echo "sanitize: clang builds warning-free and the test suite is clean under ASan, LSan and UBSan"
