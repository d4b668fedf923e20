#!/usr/bin/env bash
# Writes the walkthrough pins (tests/game/pins/NAME.pin, listed in tests/game/pins/pins.list) anew with
# the built program. Run it when a change to the game or its content moves them on purpose, and say why
# in the commit; a pin that moved when nothing was meant to change is a fault to find.
#   tools/renew_pins.sh [BINARY (build/latchkey)]
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build/latchkey}"
[ -x "$bin" ] || { echo "renew_pins: no $bin; build first (bash tools/build.sh)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
while read -r name replay platform; do
  case "$name" in '' | '#'*) continue ;; esac
  rm -rf "$work/data"
  if ! "$bin" --headless --platform "$platform" --replay "$replay" --data-dir "$work/data" \
      --pin "tests/game/pins/$name.pin" >"$work/run.log" 2>&1; then
    cat "$work/run.log"
    echo "renew_pins: $replay does not play through on $platform; nothing renewed for $name"
    exit 1
  fi
  echo "renew_pins: tests/game/pins/$name.pin"
done <tests/game/pins/pins.list
