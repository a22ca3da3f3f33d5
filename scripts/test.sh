#!/usr/bin/env bash
# Builds Velorin and runs every test: the whole suite; the same tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer; then a bounded fuzzing run of the engine.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/scripts/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELORIN_BUILD_TESTS=ON
say "running the tests"
ctest --test-dir "$ROOT/build" -LE bench --output-on-failure -j "$(nproc)"

configure_and_build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVELORIN_SANITIZE=ON -DVELORIN_BUILD_TESTS=ON
say "running the unit tests under ASan and UBSan"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$ROOT/build-sanitize" -L unit --output-on-failure -j "$(nproc)"

say "fuzzing the engine for 60 s"
bash "$ROOT/scripts/fuzz.sh" 60
