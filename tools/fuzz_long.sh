#!/usr/bin/env bash
# Long fuzz runs: the named targets (default: all) for SECONDS (default 1800) side by side, from their
# seed corpus, at most JOBS at once (default: every core); findings (a crash, a run over 10 s, more than
# 2 GiB) land in build-asan/<target>-{crash,timeout,oom}-*. Keep each input under
# fuzz/regressions/<target>/ once it is fixed. FUZZ_FORK=N gives each target N worker processes.
#   tools/fuzz_long.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
FUZZ_SECONDS=1 bash tools/ci/fuzz.sh >/dev/null
seconds="${1:-1800}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(save_reader scene_loader replay_parser remote_table scene_play picture_decoder
  settings_file host_calls raster_cache sound_file scene_includes plain_json)
jobs="${JOBS:-$(nproc)}"
fork=()
[ "${FUZZ_FORK:-1}" -gt 1 ] && fork=(-fork="$FUZZ_FORK")
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  build-asan/fuzz/fuzz_$t "${fork[@]}" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
      -artifact_prefix="build-asan/$t-" build-asan/corpus-$t fuzz/corpus/$t >build-asan/$t.long.log 2>&1 &
done
wait
for t in "${targets[@]}"; do
  # A single process prints its total at the end; with workers, the last status line carries it.
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' build-asan/$t.long.log | grep -o '[0-9]*$' || true)
  [ -n "$runs" ] || runs=$(grep -o '^#[0-9]*' build-asan/$t.long.log | tail -1 | tr -d '#')
  crashes=$(find build-asan -maxdepth 1 \( -name "$t-crash-*" -o -name "$t-timeout-*" -o -name "$t-oom-*" \) | wc -l)
  echo "$t: $runs runs, $crashes findings"
done
