#!/usr/bin/env bash
# tools/check_calls.sh on small trees: each case is one source file and the line the check must print
# (empty: the tree passes).
#   tests/tools/check_calls_test.sh [source dir]
set -uo pipefail
src=${1:-$(dirname "$0")/../..}
check="$src/tools/check_calls.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every tree also holds one registration, the way a class's reflect names its operations.
registration='void X::reflect(lk::Reflector<X>& r) { r.op("check_fun", &X::check_fun); }'

cases=(
    'rooms/a.cpp|invoke("check_fun", 0.5f);|'
    'items/a.cpp|invoke("chek_fun", 0.5f);|items/a.cpp:1: schedules "chek_fun"'
    'core/a.cpp|if (!call_component("box_add", "i_remove", "")) return;|core/a.cpp:1: call the operation directly'
    'rooms/a.cpp|rooms::call_global(*g, "open_new_bg_ad_fun");|rooms/a.cpp:1: call the operation directly'
    'items/a.cpp|call_named(zc, "Container_Zoom", "zoom_book_checker");|items/a.cpp:1: call the operation directly'
    'outreach/a.cpp|Global::remote_config_hook = nullptr;|outreach/a.cpp:1: call the operation directly'
    'menus/a.cpp|lk::Registry::instance().call(*g, "coin_update", "", &e);|menus/a.cpp:1: call the operation directly'
    # The runtime is where content-named calls are made.
    'platform/a.cpp|Registry::instance().call(*target, a.operation, a.argument, &err);|'
)

failed=0
for c in "${cases[@]}"; do
    IFS='|' read -r file code want <<<"$c"
    tree="$work/tree"
    rm -rf "$tree"
    mkdir -p "$tree/platform" "$tree/core" "$tree/$(dirname "$file")"
    echo "$registration" >"$tree/platform/reflect.cpp"
    echo "$code" >"$tree/$file"
    out=$(bash "$check" "$tree" 2>&1)
    rc=$?
    if [ -z "$want" ]; then
        [ $rc = 0 ] || { echo "FAIL: $file '$code' should pass:"; echo "$out"; failed=1; }
    elif [ $rc = 0 ] || ! grep -qF "calls: $want" <<<"$out"; then
        echo "FAIL: $file '$code' should print 'calls: $want' and fail (rc $rc):"
        echo "$out"
        failed=1
    fi
done

# And the project itself holds to the rule.
bash "$check" "$src" || failed=1
[ $failed = 0 ] && echo "check_calls: ${#cases[@]} cases as expected"
exit $failed
