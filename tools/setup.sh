#!/usr/bin/env bash
# Installs every Debian package the build and the tests need. Idempotent; run as root on Debian 12.
#   --web      also the web build's (Emscripten, the Opus encoder, Brotli, rsvg-convert)
#   --browser  also the browser tests' (Chromium)
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config clang-format
          libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
          nlohmann-json3-dev libcurl4-openssl-dev openssl ca-certificates libgtest-dev libgmock-dev libbenchmark-dev
          fonts-dejavu-core xvfb xauth)
for arg in "$@"; do
  case "$arg" in
    --web) packages+=(emscripten opus-tools brotli librsvg2-bin) ;;
    --browser) packages+=(chromium) ;;
    *) echo "setup: unknown option $arg" >&2; exit 2 ;;
  esac
done
bash "$(dirname "$0")/ci/need.sh" "${packages[@]}"
