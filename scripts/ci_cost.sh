#!/usr/bin/env bash
# What a CI run cost: its wall time, its processor time, the processor seconds per 1,000 lines of
# product code and each build's split by phase.
# Usage: scripts/ci_cost.sh START_EPOCH CHILD_USER CHILD_SYSTEM (the last two as bash's `times`
# prints them, such as 91m2.125s).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds() { # 12m3.500s -> 723.500
    local t="$1" m="${1%%m*}" s
    s="${t#*m}"
    s="${s%s}"
    awk -v m="$m" -v s="$s" 'BEGIN { printf "%.1f", m * 60 + s }'
}
wall=$(($(date +%s) - $1))
user=$(seconds "$2")
system=$(seconds "$3")
lines=$(cd "$ROOT" && git ls-files -- launcher winport engine | grep -E '\.(cpp|h|c)$' | tr '\n' '\0' |
    xargs -0 cat | wc -l)
awk -v w="$wall" -v u="$user" -v s="$system" -v l="$lines" 'BEGIN {
    cpu = u + s
    printf "ci: cost: %d s wall (%d:%02d), %.0f processor seconds (%.0f user, %.0f system), %d product lines, %.1f processor seconds per 1,000 lines\n", w, w / 60, w % 60, cpu, u, s, l, cpu * 1000 / l
}'
for dir in build-asan build-rel; do
    if [ -f "$ROOT/$dir/.ninja_log" ]; then
        echo "ci: $dir:"
        python3 "$ROOT/scripts/build_times.py" "$ROOT/$dir" --targets 3 --depth 1 2>/dev/null || true
    fi
done
