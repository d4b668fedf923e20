#!/usr/bin/env bash
# Serves build-web/ (made by tools/build-web.sh) on this machine only: http://127.0.0.1:PORT/ is the web
# page, /host.html the host page with the package build in a frame. Files go out precompressed (Brotli
# or gzip, as the browser takes them) with their types, "Vary: Accept-Encoding" and an ETag.
#   tools/serve-web.sh [PORT]   (default 8080)
set -euo pipefail
cd "$(dirname "$0")/.."
port="${1:-8080}"
if [ ! -f build-web/index.html ]; then
  echo "serve-web: build-web/ is empty; run tools/build-web.sh first" >&2
  exit 1
fi
python3 tools/web/precompress.py build-web  # only files changed since the build's own run
echo "serve-web: http://127.0.0.1:$port/ (host page: http://127.0.0.1:$port/host.html); Ctrl-C stops"
exec python3 tools/web/serve.py build-web --port "$port"
