#!/usr/bin/env bash
# Compares every project include in the layer folders with the allowed arrows: a folder may include
# only itself and the folders below it; a backend only the platform and itself. Prints each include
# that points the wrong way and fails; also fails on a backend #ifdef in app/ outside the factory.
#   tools/check_layers.sh [source dir]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

layers=(platform core outreach rooms items puzzles menus aids app)

allowed_for() {  # folder -> space-separated folders it may include
    local dir=$1 out="" l
    case $dir in
    backends/*) echo "platform $dir"; return ;;
    esac
    for l in "${layers[@]}"; do
        out+="$l "
        [ "$l" = "$dir" ] && break
    done
    # app/ chooses the backend, so it is the one layer that may include them.
    [ "$dir" = app ] && out+="backends"
    echo "$out"
}

bad=0
checked=0
check_folder() {
    local dir=$1 allowed file line target top ok a
    allowed=$(allowed_for "$dir")
    [ -d "$dir" ] || return 0
    while IFS= read -r file; do
        while IFS= read -r line; do
            target=${line#*\"}
            target=${target%%\"*}
            top=${target%%/*}
            [ "$top" = "$target" ] && continue  # not a project path
            [ "$top" = backends ] && top="backends/$(echo "$target" | cut -d/ -f2)"
            ok=0
            for a in $allowed; do
                if [ "$top" = "$a" ] || { [ "$a" = backends ] && [[ $top == backends/* ]]; }; then ok=1; fi
            done
            checked=$((checked + 1))
            if [ $ok = 0 ]; then
                echo "layers: $file includes $target ($dir may include: $allowed)"
                bad=1
            fi
        done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
    done < <(find "$dir" -name '*.h' -o -name '*.cpp' | sort)
}

for l in "${layers[@]}"; do check_folder "$l"; done
for b in backends/*/; do check_folder "${b%/}"; done

# Which backends a build has is known in one place only.
while IFS= read -r hit; do
    echo "layers: $hit: a backend switch outside app/backend_factory.cpp"
    bad=1
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif).*LATCHKEY_HAVE_[A-Z]+' app \
             --include='*.cpp' --include='*.h' | grep -v '^app/backend_factory.cpp:' || true)

if [ $bad = 1 ]; then
    echo "layers: includes point upward; reach a higher layer through an interface or a seam in the lower one"
    exit 1
fi
echo "layers: $checked includes follow the layer order"
