#!/usr/bin/env bash
# Installs what is missing, builds the optimised program and runs it with the given arguments.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages
configure_and_build "$ROOT/build" -DCMAKE_BUILD_TYPE=Release -DTV2_BUILD_TESTS=OFF -DTV2_BUILD_BENCH=OFF

# Without a display the program still starts, on SDL's dummy drivers.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}"
    export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
fi
exec "$ROOT/build/tv2-native" "$@"
