#!/usr/bin/env bash
# What run.sh, test.sh and bench.sh share: installing Debian packages, configuring and building.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${TV2_JOBS:-$(nproc 2>/dev/null || echo 2)}"
# Tests wait on files, clocks and child programs: three jobs per core keep the cores busy for a few
# percent more processor time, and beyond eight the run took no less time (cmake/README.md).
TEST_JOBS="${TV2_TEST_JOBS:-$((JOBS * 3 < 8 ? JOBS * 3 : 8))}"

# The configuration scripts/run.sh ships; scripts/test.sh passes the suite in it as well.
SHIPPED_OPTIONS=(-DCMAKE_BUILD_TYPE=Release)

# What building and running the program and its demo data need (scripts/run.sh).
PACKAGES=(
    cmake ninja-build g++ binutils pkg-config python3
    libsdl2-dev zlib1g-dev liblzo2-dev libssl-dev libgmp-dev
)
# What the tests, their oracles and the benchmarks add (scripts/test.sh, scripts/bench.sh).
TEST_PACKAGES=(
    clang lld libgtest-dev libgmock-dev googletest libbenchmark-dev
    nettle-dev libclang-rt-14-dev libinih-dev
    python3-pefile icoutils linux-libc-dev python3-pil binutils-mingw-w64-x86-64
    xvfb xdotool imagemagick x11-utils libx11-dev sox
    python3-olefile libgsf-bin libgsf-1-dev netpbm python3-lzo python3-numpy zip python3-networkx
    # The demo data's fonts: drawn with FreeType from a free outline font when the demo data is made.
    libfreetype-dev fonts-dejavu-core
    # Test oracle only: optical character recognition reads back the text the game prints.
    tesseract-ocr tesseract-ocr-eng
)

# missing_packages PACKAGE...: those of them not installed, one a line.
missing_packages() {
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
    done
}

# install_packages [PACKAGE...]: installs those missing; without names, everything the tests need.
install_packages() {
    if [ $# -eq 0 ]; then set -- "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"; fi
    local missing=()
    mapfile -t missing < <(missing_packages "$@")
    if [ ${#missing[@]} -eq 0 ]; then return 0; fi
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    echo "scripts: installing ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

# demo_environment EDITION: the switches under which the demo shows its frame checksums (unless
# already set); the base edition writes them through its debug output. tests/demo checks them.
demo_environment() {
    export TV2_NATIVE_CRC_LOG="${TV2_NATIVE_CRC_LOG-1}"
    if [ "$1" = tv2 ]; then
        export TV2_NATIVE_DEBUG_LOG="${TV2_NATIVE_DEBUG_LOG-1}"
    fi
}

# configure_and_build BUILD_DIR [cmake options...]
# TV2_STEP_TIMES=1 records each step's processor time for scripts/build_times.py.
configure_and_build() {
    local dir="$1"
    shift
    if [ -n "${TV2_STEP_TIMES:-}" ]; then set -- "$@" -DTV2_STEP_TIMES=ON; fi
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S "$ROOT" -B "$dir" -G Ninja "$@"
    else
        cmake "$dir" "$@" >/dev/null
    fi
    local status=0
    cmake --build "$dir" -j "$JOBS" || status=$?
    if [ "$status" -ne 0 ]; then
        # A full disk fails a compile far from its cause: the log then says how much there was.
        echo "scripts: the build in $dir failed; free space:" >&2
        df -h "$dir" "${TMPDIR:-/tmp}" >&2 || true
        return "$status"
    fi
}
