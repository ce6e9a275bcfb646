#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# the tests. --tsan runs the thread tests under ThreadSanitizer in a build of their own;
# --fuzz SECONDS builds the fuzz targets with clang and runs each for that long (inputs up to
# 1 MiB, a memory limit); it fails when any target finds a fault. --discard removes the sanitizer
# build once its suite passed, before the shipped build starts (CI: both at once need more disk
# than some machines have).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
# The sanitizer run is followed by the suite in the shipped configuration (--asan skips it,
# --shipped runs it alone): optimisation shows faults that the sanitizer build hides.
shipped=1

mode=asan
fuzz_seconds=0
discard=0
while [ $# -gt 0 ]; do
    case "$1" in
    --asan) shipped=0 ;;
    --discard) discard=1 ;;
    --shipped) mode=shipped ;;
    --tsan) mode=tsan ;;
    --fuzz) mode=fuzz; fuzz_seconds="${2:?--fuzz takes a number of seconds}"; shift ;;
    *) echo "scripts/test.sh: unknown option $1" >&2; exit 64 ;;
    esac
    shift
done

install_packages
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# The demo data set the checks copy, made by the run's first build and used by the second
# (tests/demo/share_demo_data.py); emptied first, since the generator may have changed.
export TV2_SHARED_DEMO_DATA="$ROOT/build-demo-data/set"
rm -rf "$ROOT/build-demo-data"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"

# run_suite BUILD_DIR [ctest options...]: a failure ends with a summary of what failed, which a log
# cut to its start and its end still shows.
run_suite() {
    local dir="$1" status=0
    shift
    (cd "$dir" && ctest --output-on-failure "$@") || status=$?
    if [ "$status" -ne 0 ]; then
        python3 "$ROOT/scripts/failures.py" "$dir" || true
        exit "$status"
    fi
}

# discard_build BUILD_DIR: all but the records scripts/build_times.py reads (the steps' times, the
# tests' log and their listing).
discard_build() {
    local keep
    keep="$(mktemp -d)"
    cp -p "$1/.ninja_log" "$keep/" 2>/dev/null || true
    cp -p "$1/.step_times" "$keep/" 2>/dev/null || true
    cp -p "$1/Testing/Temporary/LastTest.log" "$keep/" 2>/dev/null || true
    # After the log is kept: listing the tests rewrites it.
    (cd "$1" && ctest --show-only=json-v1 > "$keep/tests.json") || true
    rm -rf "$1"
    mkdir -p "$1/Testing/Temporary"
    mv "$keep"/.??* "$1/" 2>/dev/null || true
    if [ -f "$keep/LastTest.log" ]; then mv "$keep/LastTest.log" "$1/Testing/Temporary/"; fi
    mv "$keep/tests.json" "$1/Testing/" 2>/dev/null || true
    rm -rf "$keep"
}

run_shipped() {
    # The product and its test programs as scripts/run.sh builds them: the test code takes the
    # shipped flags too, so the product's inline code that tests instantiate runs as it ships
    # (tests/cmake checks it). The benchmarks are only built here, so that they cannot rot:
    # unsanitized they cost a quarter less to compile and link.
    configure_and_build "$ROOT/build-rel" "${SHIPPED_OPTIONS[@]}" -DTV2_BUILD_TESTS=ON -DTV2_BUILD_BENCH=ON \
        "-DTV2_TEST_FLAGS="
    run_suite "$ROOT/build-rel" -j "$TEST_JOBS" -LE '^fuzz$'
}

case "$mode" in
asan)
    # Line tables are all the sanitizer reports need; the test programs themselves build unoptimised.
    # Test code skips UBSan's null and alignment checks and makes its address checks calls;
    # cmake/README.md says why.
    configure_and_build "$ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
        -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" \
        "-DTV2_TEST_FLAGS=-O0 -fno-sanitize=alignment,null --param=asan-instrumentation-with-call-threshold=0" \
        -DTV2_SANITIZE=ON -DTV2_BUILD_BENCH=OFF
    run_suite "$ROOT/build-asan" -j "$TEST_JOBS" -LE '^fuzz$'
    if [ "$discard" = 1 ]; then discard_build "$ROOT/build-asan"; fi
    if [ "$shipped" = 1 ]; then run_shipped; fi
    ;;
shipped) run_shipped ;;
tsan)
    configure_and_build "$ROOT/build-tsan" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
        -DTV2_TSAN=ON -DTV2_BUILD_BENCH=OFF
    run_suite "$ROOT/build-tsan" -j "$JOBS" -L '^tsan$'
    ;;
fuzz)
    export TV2_FUZZ_SECONDS="$fuzz_seconds"
    CC=clang CXX=clang++ configure_and_build "$ROOT/build-fuzz" -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DTV2_FUZZ=ON -DTV2_BUILD_TESTS=ON -DTV2_BUILD_BENCH=OFF
    cd "$ROOT/build-fuzz"
    # Each finding is a file named after its target; the run fails when any target made one.
    rm -rf tests/fuzz/findings
    status=0
    ctest --output-on-failure -j "$JOBS" -L '^fuzz$' || status=$?
    if [ -n "$(ls -A tests/fuzz/findings 2>/dev/null)" ]; then
        echo "scripts/test.sh: fuzz findings in build-fuzz/tests/fuzz/findings (replay: fuzz_TARGET FILE):"
        ls -1 tests/fuzz/findings | sed 's/^/    /'
        [ "$status" -ne 0 ] || status=1
    fi
    exit "$status"
    ;;
esac
