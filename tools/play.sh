#!/usr/bin/env bash
# Set-up, build, and play in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
exec ./build/latchkey "$@"
