#!/usr/bin/env bash
# Builds the web game into build-web/: index.html (the plain web page), host.html (a host page that
# embeds the package build, package.html, in a frame), the program (latchkey.js, latchkey.wasm) and the
# content, with the sounds made into Ogg Opus, and precompressed copies (.gz, .br) of every file that
# compresses. Then checks the download size, as it crosses the wire from tools/serve-web.sh.
#   tools/build-web.sh              set-up (Debian packages) included
#   LATCHKEY_HOST_ORIGINS="https://host.example" tools/build-web.sh
#                                   origins the package build talks to (default: its own)
# Serve it with tools/serve-web.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh --web
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"  # optimised links need acorn
out=build-web
jobs="${LATCHKEY_JOBS:-$(nproc)}"
[ "$jobs" -gt 4 ] && jobs=4

emcmake cmake -S . -B "$out/cmake" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
cmake --build "$out/cmake" -j "$jobs" --target latchkey_web  # the program alone, not the web toolchain checks

cp web/host.html web/*.css web/*.svg web/latchkey.webmanifest "$out/"
# The two game pages from web/page.html, and the scripts with their shared parts (web/parts/) put in.
python3 tools/web/pages.py "$out"
# The installed app's icons, drawn from web/app-icon.svg by Debian's rsvg-convert.
mkdir -p "$out/icons"
for size in 180 192 512; do
  png="$out/icons/icon-$size.png"
  if [ ! -f "$png" ] || [ web/app-icon.svg -nt "$png" ]; then
    rsvg-convert -w "$size" -h "$size" web/app-icon.svg -o "$png"
  fi
done
cp "$out/cmake/backends/web/latchkey.js" "$out/cmake/backends/web/latchkey.wasm" "$out/"
origins="${LATCHKEY_HOST_ORIGINS:-self}"
if [[ ! "$origins" =~ ^[A-Za-z0-9:/.\ -]+$ ]]; then
  echo "build-web: LATCHKEY_HOST_ORIGINS must be origins such as https://host.example, space-separated" >&2
  exit 1
fi
sed -i "s|@HOST_ORIGINS@|$origins|" "$out/package.html"

mkdir -p "$out/content/sounds"
rm -rf "$out/content/scenes" "$out/content/art" "$out/content/walkthrough"
cp -r content/scenes content/art content/walkthrough "$out/content/"
cp content/settings.json "$out/content/"
# Sounds ship as Ogg Opus, made from the generated WAVs (a clip is made again only when its WAV changed).
for wav in content/sounds/*.wav; do
  ogg="$out/content/sounds/$(basename "${wav%.wav}").ogg"
  if [ ! -f "$ogg" ] || [ "$wav" -nt "$ogg" ]; then
    opusenc --quiet --bitrate 40 "$wav" "$ogg"
  fi
done
python3 tools/web/manifest.py "$out"
# The worker that keeps every file for play without a network, its list and version from this build.
python3 tools/web/offline.py "$out"
# Each file that compresses gets its gzip and Brotli copies, sent as they are by tools/serve-web.sh.
python3 tools/web/precompress.py "$out"
python3 tools/web/payload_size.py "$out"
echo "build-web: open http://127.0.0.1:8080/ after tools/serve-web.sh (host page: /host.html)"
