#!/usr/bin/env bash
# Benchmark smoke run: every program under bench/ runs briefly and each benchmark's CPU time is compared
# with its stored time in bench/baseline.json, scaled by the machine's speed (BM_Calibration). A
# benchmark more than BENCH_RATIO (default 4) times its scaled stored time fails the run; one without a
# stored time is listed. Benchmarks show speed goals; this run only catches a gross regression.
#   tools/ci/bench.sh [build dir (build)]           compare
#   tools/ci/bench.sh --renew [build dir (build)]   store this machine's times as the new baseline
set -euo pipefail
cd "$(dirname "$0")/../.."
renew=0
if [ "${1:-}" = --renew ]; then renew=1; shift; fi
out="${1:-build}"
[ -d "$out/bench" ] || { echo "bench: no benchmarks in $out (build with -DLATCHKEY_BENCH=ON)"; exit 1; }
work="$out/bench-smoke"
rm -rf "$work" && mkdir -p "$work"
# Renewing takes more samples: the stored times are what every later run is held to.
min_time=0.05
[ $renew = 1 ] && min_time=0.3
for prog in "$out"/bench/bench_*; do
  [ -x "$prog" ] && [ -f "$prog" ] || continue
  name=$(basename "$prog")
  "$prog" --benchmark_min_time="$min_time" --benchmark_out="$work/$name.json" --benchmark_out_format=json \
      >"$work/$name.log" 2>&1 || { tail -20 "$work/$name.log"; echo "bench: $name failed"; exit 1; }
done
if [ $renew = 1 ]; then
  python3 tools/ci/bench_compare.py --renew bench/baseline.json "$work"/*.json
else
  python3 tools/ci/bench_compare.py --ratio "${BENCH_RATIO:-4}" bench/baseline.json "$work"/*.json
fi
