#!/usr/bin/env bash
# Installs what is missing, builds the optimised program and runs it with the given arguments.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages
configure_and_build "$ROOT/build" "${SHIPPED_OPTIONS[@]}" -DTV2_BUILD_TESTS=OFF -DTV2_BUILD_BENCH=OFF

# Without a display the program still starts, on SDL's dummy drivers.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}"
    export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
fi
# The interactive program logs into its session log; a player without game files is told here
# what the setup asked for, since the terminal only shows where the log went.
stamp="$(mktemp)"
status=0
"$ROOT/build/tv2-native" "$@" || status=$?
log="${HOME}/Library/Logs/TV2Native/tv2-native.log"
if [ -f "$log" ] && [ "$log" -nt "$stamp" ] && grep -q '^app: setup cancelled' "$log"; then
    echo "scripts/run.sh: the game files are not imported yet. Name the folder where the game is installed:" >&2
    echo "    TV2_NATIVE_IMPORT=/path/to/the/installed/game scripts/run.sh $*" >&2
    echo "  (the setup's question and the session are in $log)" >&2
fi
rm -f "$stamp"
exit "$status"
