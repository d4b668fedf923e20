#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan, UBSan; the sanitizer tree of tools/ci/asan_tree.sh, so after
# tools/ci/sanitize.sh nothing is left to build), runs each regression input once, then fuzzes each
# target from its seed corpus for a short while (FUZZ_SECONDS, default 20), as many targets at once as
# there are cores (JOBS): each fuzzer is one process, so one at a time leaves the rest idle. Long runs:
# tools/fuzz_long.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
out="${FUZZ_BUILD:-build-asan}"
seconds="${FUZZ_SECONDS:-20}"
jobs="${JOBS:-$(nproc)}"
targets=(save_reader scene_loader replay_parser remote_table scene_play picture_decoder settings_file host_calls
  raster_cache sound_file scene_includes plain_json)
bash tools/ci/asan_tree.sh "$out" "${targets[@]/#/fuzz_}"
for t in "${targets[@]}"; do
  if compgen -G "fuzz/regressions/$t/*" >/dev/null; then
    "$out/fuzz/fuzz_$t" fuzz/regressions/"$t"/* 2>"$out/$t.regressions.log" ||
      { cat "$out/$t.regressions.log"; exit 1; }
  fi
done

# One target's run; its verdict goes to $out/$t.verdict, its status to $out/$t.rc.
fuzz_one() {
  local t=$1 work="$out/corpus-$1"
  # New inputs go to a scratch corpus: the seeds in the repository stay as they are.
  rm -rf "$work" && mkdir -p "$work"
  if "$out/fuzz/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
      -print_final_stats=1 -artifact_prefix="$out/$t-" "$work" "fuzz/corpus/$t" 2>"$out/$t.log"; then
    echo "fuzz: $t $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$t.log" | grep -o '[0-9]*$') runs, no finding"
  else
    tail -40 "$out/$t.log"
    echo "fuzz: $t found a crash; the input is in $out/$t-*"
    return 1
  fi
}
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  rm -f "$out/$t.rc"
  ( if fuzz_one "$t" >"$out/$t.verdict" 2>&1; then echo 0; else echo 1; fi >"$out/$t.rc" ) &
done
wait
failed=0
for t in "${targets[@]}"; do
  cat "$out/$t.verdict"
  [ "$(cat "$out/$t.rc" 2>/dev/null)" = 0 ] || failed=1
done
exit $failed
