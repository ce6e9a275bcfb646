#!/bin/bash
# Runs the program's smoke test on the X server of xvfb-run, finds its window with xdotool, holds
# the program while xwininfo reads the window's size, then lets it finish. Prints what it saw.
program="$1"
shift
"$program" "$@" > "$TMPDIR/smoke.out" 2> "$TMPDIR/smoke.err" &
pid=$!
id=""
for _ in $(seq 4000); do
    id=$(xdotool search --name '^TV2$' 2>/dev/null | head -n 1)
    [ -n "$id" ] && break
    kill -0 "$pid" 2>/dev/null || break
done
if [ -n "$id" ]; then
    kill -STOP "$pid"
    # The window is there: the synchronous search must find it at once.
    found=$(timeout 10 xdotool search --sync --name '^TV2$' | head -n 1)
    echo "found $([ "$found" = "$id" ] && echo same || echo other)"
    xwininfo -id "$id" | sed -n 's/^ *\(Width\|Height\): *\([0-9]*\)/\1 \2/p'
    kill -CONT "$pid"
else
    echo "no window"
fi
wait "$pid"
echo "status $?"
echo "--- stdout"
cat "$TMPDIR/smoke.out"
echo "--- stderr"
cat "$TMPDIR/smoke.err"
