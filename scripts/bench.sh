#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks optimised and runs them.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages
configure_and_build "$ROOT/build-bench" -DCMAKE_BUILD_TYPE=Release -DTV2_BUILD_TESTS=OFF -DTV2_BUILD_BENCH=ON
for b in "$ROOT"/build-bench/bench/bench_*; do
    [ -x "$b" ] && "$b" "$@"
done
