#!/usr/bin/env bash
# Start-up against the yardstick: process start to the first frame on screen, then quit, for
# `latchkey --first-frame` and a minimal window of a common 2D framework (bench/yardstick, Debian's
# `love`), run in turns so both see the same machine. Prints medians of wall time and peak memory,
# and the ratios. Usage: bench/startup.sh [RUNS] (default 10). Needs a display, else starts Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
bin=${LATCHKEY:-build/latchkey}
[ -x "$bin" ] || { echo "build first: $bin is missing" >&2; exit 1; }
command -v love >/dev/null || { echo "the yardstick needs Debian's love package (apt-get install love)" >&2; exit 1; }
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" "$@"
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
measure() {  # label, command...
  local label=$1; shift
  /usr/bin/time -f "$label %e %M" -o "$work/one" "$@" >/dev/null 2>&1 || true
  cat "$work/one" >>"$work/all"
}
for i in $(seq "$runs"); do
  # Cold: an empty raster cache, as on a player's very first start.
  measure cold env XDG_CACHE_HOME="$work/cache$i" "$bin" --first-frame --data-dir "$work/data"
  measure warm env XDG_CACHE_HOME="$work/cache" "$bin" --first-frame --data-dir "$work/data"
  measure yardstick love bench/yardstick
done
awk -v runs="$runs" '
  function median(arr, n,   i, j, t) {
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (arr[j] < arr[i]) { t = arr[i]; arr[i] = arr[j]; arr[j] = t }
    return n % 2 ? arr[(n + 1) / 2] : (arr[n / 2] + arr[n / 2 + 1]) / 2
  }
  { n[$1]++; w[$1, n[$1]] = $2; m[$1, n[$1]] = $3 }
  END {
    split("cold warm yardstick", labels, " ")
    for (k = 1; k <= 3; k++) {
      l = labels[k]; c = n[l]
      for (i = 1; i <= c; i++) { a[i] = w[l, i]; b[i] = m[l, i] }
      mw[l] = median(a, c); mm[l] = median(b, c)
      printf "%-10s wall %.3f s  peak %.1f MiB  (median of %d)\n", l, mw[l], mm[l] / 1024, c
    }
    for (k = 1; k <= 2; k++) {
      l = labels[k]
      printf "%-10s / yardstick: wall %.2f, memory %.2f\n", l, mw[l] / mw["yardstick"], mm[l] / mm["yardstick"]
    }
  }' "$work/all"
