#!/usr/bin/env bash
# Every tracked C++ file is formatted as the repository's .clang-format says (fix: clang-format -i FILE).
set -euo pipefail
cd "$(dirname "$0")/../.."
git ls-files '*.h' '*.cpp' | xargs clang-format --dry-run --Werror
echo "format: every C++ file is formatted"
