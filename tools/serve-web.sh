#!/usr/bin/env bash
# Serves build-web/ (made by tools/build-web.sh) on this machine only: http://127.0.0.1:PORT/ is the web
# page, /host.html the host page with the package build in a frame.
#   tools/serve-web.sh [PORT]   (default 8080)
set -euo pipefail
cd "$(dirname "$0")/.."
port="${1:-8080}"
if [ ! -f build-web/index.html ]; then
  echo "serve-web: build-web/ is empty; run tools/build-web.sh first" >&2
  exit 1
fi
echo "serve-web: http://127.0.0.1:$port/ (host page: http://127.0.0.1:$port/host.html); Ctrl-C stops"
exec python3 -m http.server --bind 127.0.0.1 --directory build-web "$port"
