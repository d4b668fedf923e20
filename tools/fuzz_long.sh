#!/usr/bin/env bash
# Long fuzz runs: every target for SECONDS (default 1800) side by side, one core each, from its seed
# corpus; findings land in build-fuzz/<target>-crash-*. Keep each crash input under
# fuzz/regressions/<target>/ once it is fixed.
#   tools/fuzz_long.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
FUZZ_SECONDS=1 bash tools/ci/fuzz.sh >/dev/null
seconds="${1:-1800}"
for t in save_reader scene_loader replay_parser; do
  build-fuzz/fuzz/fuzz_$t -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/$t-" build-fuzz/corpus-$t fuzz/corpus/$t >build-fuzz/$t.long.log 2>&1 &
done
wait
for t in save_reader scene_loader replay_parser; do
  echo "$t: $(grep -o 'stat::number_of_executed_units: *[0-9]*' build-fuzz/$t.long.log | grep -o '[0-9]*$') runs"
done
