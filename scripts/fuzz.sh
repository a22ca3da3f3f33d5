#!/usr/bin/env bash
# Fuzzes the conversion engine for a bounded time: scripts/fuzz.sh [SECONDS] (default 60).
# The corpus in build-fuzz/corpus grows from run to run; a crash, leak, sanitizer report,
# broken contract or an input that takes over 10 s fails the run and prints the reproducer.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/scripts/common.sh"
SECONDS_TO_RUN=${1:-60}
DIR="$ROOT/build-fuzz"

ensure_packages "${BUILD_PACKAGES[@]}" clang libclang-rt-14-dev
CC=clang CXX=clang++ configure_and_build build-fuzz Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELORIN_FUZZ=ON \
    -DVELORIN_BUILD_TESTS=OFF

say "generating the seed corpus"
rm -rf "$DIR/seeds" "$DIR/artifacts"
mkdir -p "$DIR/seeds" "$DIR/corpus" "$DIR/artifacts"
"$DIR/tests/fuzz/velorin-fuzz-seeds" "$DIR/seeds"

# Half the time with the decoder's synthesis at its widest vectors, half held to SSE2.
say "fuzzing for $SECONDS_TO_RUN s"
# Standard output is closed: the engine describes every failed conversion there.
status=0
for width in "" sse2; do
    VELORIN_SIMD=$width "$DIR/tests/fuzz/convert_fuzzer" -dict="$ROOT/tests/fuzz/mp3.dict" \
        -timeout=10 -max_len=16384 -max_total_time=$(((SECONDS_TO_RUN + 1) / 2)) \
        -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$DIR/artifacts/" \
        "$DIR/corpus" "$DIR/seeds" 2>"$DIR/fuzz.log" || status=$?
    ((status == 0)) || break
done
grep -E '^#[0-9]+ ' "$DIR/fuzz.log" | tail -n 1 || true
grep -E '^stat::' "$DIR/fuzz.log" || true
if ((status != 0)); then
    tail -n 60 "$DIR/fuzz.log"
    for artifact in "$DIR"/artifacts/*; do
        [[ -e $artifact ]] || continue
        say "reproducer $artifact ($(stat -c %s "$artifact") bytes), replayed${width:+ with VELORIN_SIMD=$width}:"
        VELORIN_SIMD=$width "$DIR/tests/fuzz/convert_fuzzer" "$artifact" 2>&1 | grep -vE '^hip: ' | tail -n 30 || true
        xxd "$artifact" | head -n 64
    done
    say "the fuzzer failed (exit $status)"
    exit "$status"
fi
say "no failure in $SECONDS_TO_RUN s"
