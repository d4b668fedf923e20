#!/usr/bin/env bash
# The build's step that keeps the shipped game's first frame rasterised beside the program (OUT, made
# by the program itself: BIN --headless --raster-cache), so a player's very first start reads its title
# rather than rasterising it. A scene that does not load leaves none: its errors are the game's to
# show when it runs, not a reason for the build to fail.
#   tools/first_frame_rasters.sh BIN OUT
set -u
bin=$1 out=$2
rm -rf "$out.new" "$out.data"
# Leaks are the sanitized test suite's to find, not a build step's.
if ! SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "$bin" --headless --raster-cache "$out.new" \
    --data-dir "$out.data" --screenshot "$out.png" >"$out.log" 2>&1; then
  echo "first-frame rasters not made: $bin failed (its output is in $out.log)"
  rm -rf "$out.new"
  mkdir -p "$out.new"
  touch "$out.png"
fi
rm -rf "$out" "$out.data"
mv "$out.new" "$out"
