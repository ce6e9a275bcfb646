#!/usr/bin/env bash
# Installs what building and running need, builds the optimised program and runs it with the given
# arguments; apt's and the build's output go to build/run-setup.log, a line a phase to the terminal.
# With --demo it plays the recording of the demo data set the project generates, to the main menu:
#     scripts/run.sh --demo [--verbose] [--game=tv2|--game=qm] [more arguments]
# Without imported game files it opens the demo data's main menu in a window, a session that ends
# when the player leaves (without a display, where nobody could, it plays the --demo run instead).
# The demo's frame checksums, debug and stand-in lines go to the session log; --verbose (or
# TV2_NATIVE_CRC_LOG set by the caller) shows them on the terminal too.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

demo=0
verbose=0
edition=tv2
args=()
for arg in "$@"; do
    case "$arg" in
    --demo) demo=1 ;;
    --verbose) verbose=1 ;;
    --game=tv2 | --game=qm) edition="${arg#--game=}" ;;
    *) args+=("$arg") ;;
    esac
done
# The import keeps the player's files here under lower-case names (README.md).
game_data="${HOME:-/tmp}/Library/Application Support/TV2Native/GameData"
menu=0
if [ "$demo" = 0 ] && [ -z "${TV2_NATIVE_IMPORT:-}" ] && [ ! -e "$game_data/game.exe" ] &&
    [ ! -e "$game_data/gamemd.exe" ]; then
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then demo=1; else menu=1; fi
fi
# The session log of the program (launcher/app/app_files.cpp).
log="${HOME}/Library/Logs/TV2Native/tv2-native.log"
if [ "$menu" = 1 ]; then
    echo "scripts/run.sh: this opens the generated demo (build/demo/$edition), not the game's own files." >&2
    echo "  To play your copy of the game, import its installed folder once:" >&2
    echo "    TV2_NATIVE_IMPORT=/path/to/the/installed/game scripts/run.sh" >&2
    echo "  The session log: $log" >&2
fi
if [ "$demo" = 1 ]; then
    echo "scripts/run.sh: this plays the generated demo (build/demo/$edition), not the game's own files." >&2
    echo "  To play your copy of the game, import its installed folder once:" >&2
    echo "    TV2_NATIVE_IMPORT=/path/to/the/installed/game scripts/run.sh" >&2
    echo "  The session log (frame checksums, debug and stand-in lines; --verbose shows them here): $log" >&2
fi

# apt's and the build's own output go to this log; the terminal gets a line a phase, and on a
# failure the log's path and its end.
setup_log="$ROOT/build/run-setup.log"
mkdir -p "$ROOT/build"
: >"$setup_log"
setup_failed() {
    echo "scripts/run.sh: $1 failed; the whole output is in $setup_log, its end:" >&2
    tail -n 15 "$setup_log" >&2
    exit 1
}

mapfile -t missing < <(missing_packages "${PACKAGES[@]}")
if [ ${#missing[@]} -eq 0 ]; then
    echo "scripts/run.sh: packages: the ${#PACKAGES[@]} needed are installed" >&2
else
    echo "scripts/run.sh: packages: installing ${missing[*]}" >&2
    install_packages "${PACKAGES[@]}" >>"$setup_log" 2>&1 </dev/null || setup_failed "installing the packages"
fi

# Each of ninja's "[k/n]" steps moves the terminal's one build line on (on a terminal; elsewhere the
# last one is printed once).
build_progress() {
    local line step="" tty=0
    if [ -t 2 ]; then tty=1; fi
    while IFS= read -r line; do
        printf '%s\n' "$line" >>"$setup_log"
        if [[ "$line" =~ ^\[([1-9][0-9]*)/([0-9]+)\] ]]; then
            step="build step ${BASH_REMATCH[1]} of ${BASH_REMATCH[2]}"
            if [ "$tty" = 1 ]; then printf '\rscripts/run.sh: %s' "$step" >&2; fi
        fi
    done
    if [ -z "$step" ]; then return; fi
    if [ "$tty" = 1 ]; then printf '\n' >&2; else echo "scripts/run.sh: $step" >&2; fi
}
set +e
(configure_and_build "$ROOT/build" "${SHIPPED_OPTIONS[@]}" -DTV2_BUILD_TESTS=OFF -DTV2_BUILD_BENCH=OFF \
    -DTV2_BUILD_DEMO=ON) 2>&1 | build_progress
built="${PIPESTATUS[0]}"
set -e
if [ "$built" -ne 0 ]; then setup_failed "the build"; fi
if ! grep -q '^\[[1-9][0-9]*/[0-9]*\]' "$setup_log"; then echo "scripts/run.sh: build: up to date" >&2; fi
warnings="$(grep -c 'warning:' "$setup_log" || true)"
if [ "$warnings" -gt 0 ]; then
    echo "scripts/run.sh: the build gave $warnings compiler warnings (in $setup_log)" >&2
fi

# Without a display the program still starts, on SDL's dummy drivers.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}"
    export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
fi

if [ "$demo" = 1 ] || [ "$menu" = 1 ]; then
    # A recording long enough for the whole game: it ends when one house is beaten.
    "$ROOT/build/tests/fixtures/tv2_demodata" "$ROOT/build/demo" --frames 12000 >>"$setup_log" 2>&1 ||
        setup_failed "writing the demo data"
    mkdir -p "$ROOT/build/demo-write/$edition"
fi

if [ "$menu" = 1 ]; then
    # The demo folder as it is, which only the harness's run takes (the interactive app would ask
    # for the player's files); its target is no milestone, so the session goes on from the main
    # menu until the player leaves it (or for a day).
    echo "scripts/run.sh: opening the $edition demo's main menu (the session log: $log)" >&2
    mkdir -p "$(dirname "$log")"
    if [ -f "$log" ]; then mv -f "$log" "${log%.log}.previous.log"; fi
    status=0
    "$ROOT/build/tv2-native" "--game=$edition" --data-dir "$ROOT/build/demo/$edition" \
        "--write-dir=$ROOT/build/demo-write/$edition" --run-to=session-end --run-seconds=86400 \
        ${args[@]+"${args[@]}"} >>"$log" 2>&1 || status=$?
    echo "scripts/run.sh: $edition demo session ended, status $status" >&2
    exit "$status"
fi

if [ "$demo" = 1 ]; then
    echo "scripts/run.sh: playing the $edition demo" >&2
    # A caller that sets the checksum switch (the tests and checks do) reads the lines here.
    if [ -n "${TV2_NATIVE_CRC_LOG+set}" ]; then verbose=1; fi
    demo_environment "$edition"
    # The data folder is one word after "--data-dir". Played as an automated run, which takes the
    # folder as it is (the interactive app would ask for the player's files), to the return to
    # the menu after the recorded game; later arguments override these.
    output="$(mktemp)"
    status=0
    # A session log of its own, the previous one kept beside it, as the program keeps its logs.
    mkdir -p "$(dirname "$log")"
    if [ -f "$log" ]; then mv -f "$log" "${log%.log}.previous.log"; fi
    command=("$ROOT/build/tv2-native" "--game=$edition" --data-dir "$ROOT/build/demo/$edition"
        "--write-dir=$ROOT/build/demo-write/$edition" "--game-args=-ATTRACT -SPEEDCONTROL -DEMOAI"
        --run-to=menu-return --run-seconds=600 ${args[@]+"${args[@]}"})
    if [ "$verbose" = 1 ]; then
        set +e
        "${command[@]}" 2>&1 | tee "$output"
        status="${PIPESTATUS[0]}"
        set -e
    else
        "${command[@]}" >"$output" 2>&1 || status=$?
    fi
    # Whatever the program logged there itself stays; what it wrote on the terminal follows.
    {
        echo "run.sh: the program's terminal output ($edition demo, status $status):"
        cat "$output"
    } >>"$log"
    last="$(grep -a '^crc [0-9]' "$output" | tail -n 1 || true)"
    standins="$(grep -a -c '^standin: ' "$output" || true)"
    # "game: DemoHouse wins at frame 4502: DemoRival defeated"
    winner="$(grep -a -m 1 '^game: .* at frame [0-9]*: .* defeated$' "$output" | sed 's/^game: \(.*\): .*/\1/' || true)"
    if [ -n "$last" ]; then
        read -r _ frame crc <<<"$last"
        echo "scripts/run.sh: $edition demo: $frame frames played, last crc $crc, ${winner:-no winner}, $standins stand-ins reached, status $status" >&2
    else
        echo "scripts/run.sh: $edition demo: no frame played, $standins stand-ins reached, status $status (see $log)" >&2
        if [ "$verbose" = 0 ]; then tail -n 5 "$output" >&2; fi
    fi
    rm -f "$output"
    exit "$status"
fi

# The interactive program logs into its session log; a player without game files is told here
# what the setup asked for, since the terminal only shows where the log went.
stamp="$(mktemp)"
status=0
passed=()
for arg in "$@"; do [ "$arg" = --verbose ] || passed+=("$arg"); done
echo "scripts/run.sh: playing (the session log: $log)" >&2
"$ROOT/build/tv2-native" ${passed[@]+"${passed[@]}"} || status=$?
if [ -f "$log" ] && [ "$log" -nt "$stamp" ] && grep -q '^app: setup cancelled' "$log"; then
    echo "scripts/run.sh: the game files are not imported yet. Name the folder where the game is installed:" >&2
    echo "    TV2_NATIVE_IMPORT=/path/to/the/installed/game scripts/run.sh $*" >&2
    echo "  (the setup's question and the session are in $log)" >&2
fi
rm -f "$stamp"
exit "$status"
