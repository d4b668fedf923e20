#!/usr/bin/env bash
# The checks that need no build, first in CI so a slip fails in seconds: the format, the layer arrows
# and the call rule (the last two are also CTest tests).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/ci/need.sh clang-format git
bash tools/ci/format.sh
bash tools/check_layers.sh
bash tools/check_calls.sh
