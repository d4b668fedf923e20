#!/usr/bin/env bash
# What the game costs while the player thinks: the shipped game's title page left alone in a window
# for S seconds (default 20), as a share of one core (start-up included, so the idle share is lower).
# Usage: bench/idle.sh [SECONDS]. Needs a display, else starts Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-20}
bin=${LATCHKEY:-build/latchkey}
[ -x "$bin" ] || { echo "build first: $bin is missing" >&2; exit 1; }
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" "$@"
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/time -f "%e %U %S" -o "$work/t" timeout -s INT "$secs" "$bin" --data-dir "$work/data" >/dev/null 2>&1 || true
read -r wall user sys < <(tail -n 1 "$work/t")
awk -v w="$wall" -v u="$user" -v s="$sys" \
  'BEGIN { printf "%.1f s in a window: %.2f s of CPU, %.2f %% of a core\n", w, u + s, 100 * (u + s) / w }'
