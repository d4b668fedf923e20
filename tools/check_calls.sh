#!/usr/bin/env bash
# Holds the one rule for calls between game code: game code calls directly or through a layer link,
# and looks a name up only where content or the host names the call. Fails on a call mechanism that
# rule replaced, and on a scheduled call (invoke) whose name no code registers as an operation.
#   tools/check_calls.sh [source dir]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

game=(core outreach rooms items puzzles menus aids app)
dirs=()
for d in "${game[@]}"; do [ -d "$d" ] && dirs+=("$d"); done
[ ${#dirs[@]} -gt 0 ] || { echo "calls: no game folders under $(pwd)"; exit 1; }
bad=0

# A registry call by a name built in code, or a component found by its class name to call an
# operation: both only fail at run time when the name is mistyped.
while IFS= read -r hit; do
    loc=$(echo "$hit" | cut -d: -f1,2)
    code=$(echo "$hit" | cut -d: -f3- | sed -E 's/^[[:space:]]+//')
    echo "calls: $loc: call the operation directly, or through a link in the lower layer: $code"
    bad=1
done < <(grep -rnE '\b(call_component|call_global|call_named)\(|remote_config_hook|Registry::instance\(\)\.call\(' \
             "${dirs[@]}" --include='*.cpp' --include='*.h' || true)

# Every name code schedules is registered as an operation somewhere (the run-time lookup would only
# log it when the call falls due).
registered=$(grep -rhoE '\bop\("[A-Za-z_][A-Za-z_0-9]*"' platform "${dirs[@]}" --include='*.cpp' --include='*.h' |
             sed -E 's/.*"(.*)"/\1/' | sort -u || true)
while IFS= read -r hit; do
    name=$(echo "$hit" | sed -E 's/.*invoke\("([^"]*)".*/\1/')
    if ! grep -qxF "$name" <<<"$registered"; then
        echo "calls: $(echo "$hit" | cut -d: -f1,2): schedules \"$name\", which no code registers as an operation"
        bad=1
    fi
done < <(grep -rnoE '\binvoke\("[^"]*"' "${dirs[@]}" --include='*.cpp' --include='*.h' || true)

[ $bad = 0 ] || exit 1
echo "calls: game code calls directly; scheduled names are registered"
