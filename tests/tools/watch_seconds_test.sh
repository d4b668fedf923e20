#!/usr/bin/env bash
# --watch with --seconds in a real window: the scene reloads when its file changes, and the run still
# ends after its seconds.   tests/tools/watch_seconds_test.sh LATCHKEY FIXTURES
set -euo pipefail
latchkey=$1 fixtures=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$fixtures/check/tiny_game.json" "$work/scene.json"
"$latchkey" --watch --seconds 4 --scene "$work/scene.json" --content "$fixtures/check" \
    --data-dir "$work/data" 2> "$work/err.txt" &
pid=$!
# Changed once the game runs, and again: a reload is looked for twice a second.
for _ in $(seq 50); do [ -e "$work/data/Escape.txt" ] && break; sleep 0.1; done
sleep 0.6
printf '\n' >> "$work/scene.json"
code=0
wait "$pid" || code=$?
cat "$work/err.txt"
[ "$code" = 0 ] || { echo "watch_seconds: exit $code"; exit 1; }
grep -q "reloaded" "$work/err.txt" || { echo "watch_seconds: the change was never reloaded"; exit 1; }
echo "watch_seconds: reloaded, and ended after its seconds"
