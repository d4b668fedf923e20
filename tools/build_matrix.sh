#!/usr/bin/env bash
# The whole build matrix: GCC and clang, each in Debug, RelWithDebInfo and Release, every target (game,
# tests, benchmarks). Each build must be free of warnings; a warning is printed with its build and fails
# the run. CI builds two corners of it (the test command's GCC build and the clang sanitizer tree);
# this is the long form.
#   tools/build_matrix.sh [OUT_DIR] [COMPILER-TYPE...]   (default build-matrix and all six, e.g.
#                                                         gcc-Release; JOBS sets the parallel jobs)
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/ci/need.sh clang
out="${1:-build-matrix}"
shift || true
only=" $* "
failed=0
for compiler in gcc clang; do
  case $compiler in gcc) cc=gcc cxx=g++ ;; clang) cc=clang cxx=clang++ ;; esac
  for type in Debug RelWithDebInfo Release; do
    dir="$out/$compiler-$type"
    [ "$only" = "  " ] || [[ "$only" == *" $compiler-$type "* ]] || continue
    start=$(date +%s)
    CC=$cc CXX=$cxx cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=$type -DLATCHKEY_WERROR=OFF >/dev/null
    # Built from clean, so every file's warnings are seen.
    cmake --build "$dir" --target clean >/dev/null
    if ! cmake --build "$dir" -j "${JOBS:-$(nproc)}" >"$dir/build.log" 2>&1; then
      grep -E "error|FAILED" "$dir/build.log" | head -40 || true
      echo "matrix: $compiler $type does not build"; failed=1; continue
    fi
    warnings=$(grep -c "warning:" "$dir/build.log" || true)
    if [ "$warnings" -gt 0 ]; then
      grep -A6 "warning:" "$dir/build.log" | head -80 || true
      echo "matrix: $compiler $type: $warnings warnings"; failed=1
    else
      echo "matrix: $compiler $type builds warning-free ($(( $(date +%s) - start )) s)"
    fi
  done
done
exit $failed
