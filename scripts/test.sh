#!/usr/bin/env bash
# Builds Velorin and runs every test: the whole suite; the window layer's tests under Xvfb;
# every test that needs no display again under AddressSanitizer and UndefinedBehaviorSanitizer;
# the unit tests of a build that decodes with the system's libmp3lame; then a bounded fuzzing run
# of the engine.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/scripts/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

configure_and_build build Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELORIN_BUILD_TESTS=ON
say "running the tests"
# The package is installed and removed again, as a user would: this machine is the test's.
VELORIN_TEST_INSTALL_DEB=1 ctest --test-dir "$ROOT/build" -LE bench --output-on-failure -j "$(nproc)"

say "running the window layer's tests under a real X server"
xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb \
    "$ROOT/build/tests/platform/qt/qt_gui_tests" --gtest_brief=1

# CMake's default generator, as most people and IDEs build with, so that both are covered.
configure_and_build build-sanitize "Unix Makefiles" -DCMAKE_BUILD_TYPE=Debug -DVELORIN_SANITIZE=ON -DVELORIN_BUILD_TESTS=ON
# Every test that needs no display: the GUI tests run on Qt's offscreen platform.
say "running the unit and offscreen GUI tests under ASan and UBSan"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$ROOT/build-sanitize" -L 'unit|gui' --output-on-failure -j "$(nproc)"

# Built as on another distribution or offline, without lame's source: the engine decodes with the
# system's libmp3lame, and every test that needs no display must pass as it is.
configure_and_build build-fallback Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELORIN_BUILD_TESTS=ON \
    -DVELORIN_LAME_FROM_SOURCE=OFF
say "running the unit tests of the build that decodes with the system's libmp3lame"
ctest --test-dir "$ROOT/build-fallback" -L unit --output-on-failure -j "$(nproc)"

say "fuzzing the engine for 60 s"
bash "$ROOT/scripts/fuzz.sh" 60
