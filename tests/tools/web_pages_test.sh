#!/usr/bin/env bash
# tools/web/pages.py on small web folders, then on the shipped one.
#   tests/tools/web_pages_test.sh [source dir]
set -uo pipefail
src=${1:-$(dirname "$0")/../..}
pages="$src/tools/web/pages.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Runs pages.py on a folder holding page.html (the first argument, \n for lines) and a.js (the second);
# prints its output and leaves the pages in $work/out.
run() {
    rm -rf "$work/web" "$work/out"
    mkdir -p "$work/web/parts"
    printf '%b' "$1" >"$work/web/page.html"
    printf '%b' "$2" >"$work/web/a.js"
    echo 'shared();' >"$work/web/parts/shared.js"
    echo 'secret();' >"$work/secret.js"
    python3 "$pages" "$work/out" "$work/web" 2>&1
}

# Each case: page.html | a.js | the error printed ("" when it builds).
cases=(
    'head\n<!-- @plain -->\nP\n<!-- @package -->\nK\n<!-- @end -->\ntail\n|x();\n|'
    '<!-- @plain -->\nP\n|x();\n|the @plain block is not closed with @end'
    'a\n<!-- @end -->\n|x();\n|page.html:2: @end with no block open'
    'a\n<!-- @desktop -->\nb\n<!-- @end -->\n|x();\n|page.html:2: unknown marker @desktop'
    'a <!-- @plain --> b\n|x();\n|page.html:1: a marker stands alone on its line'
    'a\n|  // @include parts/none.js\n|a.js:1: no file parts/none.js'
    'a\n|  // @include ../secret.js\n|a.js:1: ../secret.js is outside'
)
for c in "${cases[@]}"; do
    IFS='|' read -r page js want <<<"$c"
    out=$(run "$page" "$js")
    rc=$?
    if [ -z "$want" ]; then
        [ $rc = 0 ] || fail "'$page' should build: $out"
    elif [ $rc = 0 ] || ! grep -qF "$want" <<<"$out"; then
        fail "'$page' / '$js' should stop with '$want' (rc $rc): $out"
    fi
done

# Each page keeps the shared lines and its own block, in order; an include is put in where it stands.
run 'head\n<!-- @source of both -->\n<!-- @plain -->\nP\n<!-- @package -->\nK\n<!-- @end -->\ntail\n' \
    '(function () {\n  // @include parts/shared.js\n  own();\n})();\n' >/dev/null
[ "$(cat "$work/out/index.html")" = $'head\nP\ntail' ] || fail "index.html: $(cat "$work/out/index.html")"
[ "$(cat "$work/out/package.html")" = $'head\nK\ntail' ] || fail "package.html: $(cat "$work/out/package.html")"
[ "$(cat "$work/out/a.js")" = $'(function () {\nshared();\n  own();\n})();' ] || fail "a.js: $(cat "$work/out/a.js")"

# The shipped pages: only the plain page plays its own host, only the package build waits for its host's
# origins, and no script is left asking for a part.
out=$(python3 "$pages" "$work/shipped" "$src/web" 2>&1) || fail "web/ does not build: $out"
grep -q 'src="page-host.js"' "$work/shipped/index.html" || fail "index.html loads no page-host.js"
grep -q 'data-package-build' "$work/shipped/index.html" && fail "index.html says it is the package build"
grep -q 'src="page-host.js"' "$work/shipped/package.html" && fail "package.html loads page-host.js"
grep -q 'data-host-origins="@HOST_ORIGINS@"' "$work/shipped/package.html" || fail "package.html has no origins to fill"
grep -l '@include\|<!-- @' "$work/shipped"/* && fail "a marker is left in the files above"
grep -q 'function showAdOverlay' "$work/shipped/host.js" || fail "host.js lacks the ad overlay"
grep -q 'function showAdOverlay' "$work/shipped/page-host.js" || fail "page-host.js lacks the ad overlay"
exit $failed
