#!/usr/bin/env bash
# The long monkey soak: seeded random play over the shipped game, two hours of game time per seed on
# the virtual clock (CI runs ten minutes of seed 1 as part of the tests). Usage: tools/soak.sh
# [SECONDS] [SEEDS...]; a failure names its seed and frame, and LATCHKEY_SOAK_SEED=N replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-7200}
shift || true
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2 3)
[ -x build/tests/test_soak ] || { echo "build first (cmake --build build)" >&2; exit 1; }
for s in "${seeds[@]}"; do
  LATCHKEY_SOAK_SEED=$s LATCHKEY_SOAK_SECONDS=$seconds build/tests/test_soak --gtest_brief=1 | grep -E "soak:|Failure|at seed|FAILED" || exit 1
done
