#!/usr/bin/env bash
# Kill test: the real program plays the shipped walkthrough (it saves at every step) and is killed with
# SIGKILL at a random moment; then a fresh start on the same folder must run, and the file left behind
# must either load or be kept aside as .bad. Seeded, so a failure can be replayed.
#   tools/kill_test.sh [KILLS (200)] [SEED (1)] [BINARY (build/latchkey)]
set -euo pipefail
cd "$(dirname "$0")/.."
kills="${1:-200}"
RANDOM="${2:-1}"
bin="${3:-build/latchkey}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
loaded=0 kept=0 none=0
for ((i = 1; i <= kills; i++)); do
  data="$work/data"
  rm -rf "$data"
  "$bin" --headless --platform web --replay content/walkthrough/game.replay --data-dir "$data" \
      >"$work/play.log" 2>&1 &
  pid=$!
  # Anywhere in the first 1.2 s: the walkthrough runs about a second of real time.
  sleep "0.$(printf '%03d' $((RANDOM % 1000)))"
  [ $((RANDOM % 5)) -eq 0 ] && sleep 0.2
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if ! "$bin" --headless --seconds 0.2 --data-dir "$data" >"$work/start.log" 2>&1; then
    echo "kill_test: kill $i (seed ${2:-1}): the next start failed"; cat "$work/start.log"; exit 1
  fi
  if [ -f "$data/Escape.txt.bad" ]; then
    kept=$((kept + 1))
  elif [ -f "$data/Escape.txt" ]; then
    loaded=$((loaded + 1))
  else
    none=$((none + 1))
  fi
  if grep -q "not loaded" "$work/start.log" && [ ! -f "$data/Escape.txt.bad" ]; then
    echo "kill_test: kill $i: a damaged file was neither loaded nor kept aside"; exit 1
  fi
  if compgen -G "$data/*.tmp.*" >/dev/null; then
    echo "kill_test: kill $i: a temporary file outlived the next start"; exit 1
  fi
done
echo "kill_test: $kills kills: $loaded saves loaded, $kept kept aside as damaged, $none killed before the first save"
