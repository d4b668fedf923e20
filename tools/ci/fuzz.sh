#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan, UBSan; the sanitizer tree of tools/ci/asan_tree.sh, so after
# tools/ci/sanitize.sh nothing is left to build), runs each regression input once, then fuzzes each
# target from its seed corpus for a short while (FUZZ_SECONDS, default 20). Long runs: tools/fuzz_long.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
out="${FUZZ_BUILD:-build-asan}"
seconds="${FUZZ_SECONDS:-20}"
targets=(save_reader scene_loader replay_parser remote_table scene_play picture_decoder settings_file)
bash tools/ci/asan_tree.sh "$out" "${targets[@]/#/fuzz_}"
for t in "${targets[@]}"; do
  if compgen -G "fuzz/regressions/$t/*" >/dev/null; then
    "$out/fuzz/fuzz_$t" fuzz/regressions/"$t"/* 2>"$out/$t.regressions.log" ||
      { cat "$out/$t.regressions.log"; exit 1; }
  fi
  # New inputs go to a scratch corpus: the seeds in the repository stay as they are.
  work="$out/corpus-$t"
  rm -rf "$work" && mkdir -p "$work"
  "$out/fuzz/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$out/$t-" "$work" "fuzz/corpus/$t" 2>"$out/$t.log" ||
      { tail -40 "$out/$t.log"; echo "fuzz: $t found a crash; the input is in $out/$t-*"; exit 1; }
  echo "fuzz: $t $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$t.log" | grep -o '[0-9]*$') runs, no finding"
done
