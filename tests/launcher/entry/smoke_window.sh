#!/bin/bash
# Runs the program's smoke test on the X server named by DISPLAY. window_watch stops the program as
# soon as its window is mapped; xdotool must then find the window by its title and xwininfo reads
# its size, before the program goes on. Prints what it saw.
watch="$1"
program="$2"
shift 2
report="$TMPDIR/smoke.window"
"$watch" TV2 "$report" "$program" "$@" > "$TMPDIR/smoke.out" 2> "$TMPDIR/smoke.err" &
watcher=$!
while [ ! -e "$report" ] && kill -0 "$watcher" 2>/dev/null; do sleep 0.02; done
read -r _ pid _ id < "$report" 2>/dev/null
if [ -n "$id" ]; then
    found=$(timeout 10 xdotool search --name '^TV2$' | head -n 1)
    echo "found $([ "$found" = "$id" ] && echo same || echo other)"
    xwininfo -id "$id" | sed -n 's/^ *\(Width\|Height\): *\([0-9]*\)/\1 \2/p'
    kill -CONT "$pid"
else
    echo "no window"
fi
wait "$watcher"
echo "status $?"
echo "--- stdout"
cat "$TMPDIR/smoke.out"
echo "--- stderr"
cat "$TMPDIR/smoke.err"
