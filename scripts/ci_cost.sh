#!/usr/bin/env bash
# What a CI run cost: its wall time, its processor time, the processor seconds per 1,000 lines of
# product code and each build's split by phase.
# Usage: scripts/ci_cost.sh START_EPOCH CHILD_USER CHILD_SYSTEM [TREE] (the times as bash's `times`
# prints them, such as 91m2.125s; TREE, whose lines and builds are counted, is this checkout).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TREE="${4:-$ROOT}"
seconds() { # 12m3.500s -> 723.500
    local t="$1" m="${1%%m*}" s
    s="${t#*m}"
    s="${s%s}"
    awk -v m="$m" -v s="$s" 'BEGIN { printf "%.1f", m * 60 + s }'
}
# The product's files a clone holds; a tree that is no checkout counts the files it has.
product_files() {
    if git -C "$TREE" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$TREE" ls-files -z -- launcher winport engine | grep -zE '\.(cpp|h|c)$' || true
    else
        (cd "$TREE" && find launcher winport engine -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) \
            -print0 2>/dev/null) || true
    fi
}
wall=$(($(date +%s) - $1))
user=$(seconds "$2")
system=$(seconds "$3")
# awk counts a last line without its line end too, and never joins two files' lines; a long list
# runs awk more than once, hence the sum.
lines=$(cd "$TREE" && product_files | xargs -0 -r awk 'END { print NR }' | awk '{ n += $1 } END { print n + 0 }')
awk -v w="$wall" -v u="$user" -v s="$system" -v l="$lines" 'BEGIN {
    cpu = u + s
    printf "ci: cost: %d s wall (%d:%02d), %.0f processor seconds (%.0f user, %.0f system), %d product lines, %.1f processor seconds per 1,000 lines\n", w, w / 60, w % 60, cpu, u, s, l, (l > 0 ? cpu * 1000 / l : 0)
}'
for dir in build-asan build-rel; do
    if [ -f "$TREE/$dir/.ninja_log" ]; then
        echo "ci: $dir:"
        python3 "$ROOT/scripts/build_times.py" "$TREE/$dir" --targets 3 --depth 1 2>/dev/null || true
    fi
done
