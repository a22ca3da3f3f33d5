#!/usr/bin/env bash
# Measures velorin-convert against the decoder's own floor and against general-purpose peers
# (lame --decode, mpg123, ffmpeg) on generated inputs, and prints medians and ratios.
#
# usage: bench/run.sh [--runs N] [--build-dir DIR]
#   --runs N         timed runs of every tool on every input (default 5)
#   --build-dir DIR  Release build folder of its own (default: build-bench/ in the repository,
#                    or $BENCH_BUILD_DIR); generated inputs are cached in DIR/bench-inputs/
#
# It reports targets as PASS or MISS and exits 0 either way; it exits non-zero only when a
# tool fails.
set -euo pipefail
shopt -s inherit_errexit

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
RUNS=5
BUILD_DIR="${BENCH_BUILD_DIR:-$ROOT/build-bench}"

Usage() {
    sed -n '5,8s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
}

while (($# > 0)); do
    case "$1" in
    --runs)
        RUNS="${2:?--runs needs a number}"
        shift 2
        ;;
    --build-dir)
        BUILD_DIR="${2:?--build-dir needs a folder}"
        shift 2
        ;;
    -h | --help)
        Usage
        exit 0
        ;;
    *)
        echo "run.sh: unknown argument '$1'" >&2
        Usage >&2
        exit 2
        ;;
    esac
done
if ! [[ "$RUNS" =~ ^[1-9][0-9]*$ ]]; then
    echo "run.sh: --runs must be a positive whole number, not '$RUNS'" >&2
    exit 2
fi

Step() { printf '==> %s\n' "$*"; }

# --- Tools -------------------------------------------------------------------------------------
# The peers, the GNU time that reports peak RSS, and what the build needs.
PACKAGES=(lame mpg123 ffmpeg time cmake ninja-build g++ libmp3lame-dev)
missing=()
for package in "${PACKAGES[@]}"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if ((${#missing[@]} > 0)); then
    Step "installing ${missing[*]}"
    SUDO=()
    ((EUID == 0)) || SUDO=(sudo)
    "${SUDO[@]}" apt-get update -qq
    "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
else
    Step "tools present: ${PACKAGES[*]}"
fi

# --- Build -------------------------------------------------------------------------------------
# The benchmark needs no test framework, so the tests stay out of this build.
Step "building a Release build in $BUILD_DIR"
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELORIN_BUILD_TESTS=OFF \
    >/dev/null
cmake --build "$BUILD_DIR" -j2 --target velorin-convert velorin-make-mp3 bench-decode-floor \
    >/dev/null
CONVERT="$BUILD_DIR/cli/velorin-convert"
FLOOR="$BUILD_DIR/bench/bench-decode-floor"
MAKE_MP3="$BUILD_DIR/tests/support/velorin-make-mp3"

# --- Inputs ------------------------------------------------------------------------------------
INPUT_DIR="$BUILD_DIR/bench-inputs"
mkdir -p "$INPUT_DIR"

# Prints the path of a generated input, making it first unless an earlier run left it.
Input() {
    local seconds="$1" kbps="$2" channels="$3"
    local path="$INPUT_DIR/tone-${seconds}s-${kbps}k-${channels}ch.mp3"
    if [[ ! -s "$path" ]]; then
        Step "generating $(basename "$path")" >&2
        # Written aside and renamed, so an interrupted run never leaves a short input behind.
        "$MAKE_MP3" "$path.part" "$seconds" "$kbps" "$channels"
        mv "$path.part" "$path"
    fi
    printf '%s\n' "$path"
}

STEREO_20=$(Input 1200 192 2)
MONO_20=$(Input 1200 64 1)
STEREO_1=$(Input 60 192 2)
STEREO_60=$(Input 3600 192 2)

# On the inputs' disk, so every tool writes where the others do.
WORK_DIR=$(mktemp -d "$BUILD_DIR/bench-out.XXXXXX")
trap 'rm -rf "$WORK_DIR"' EXIT
RESULTS="$WORK_DIR/results"
: >"$RESULTS"

# --- Measuring ---------------------------------------------------------------------------------
TOOLS=(velorin floor lame mpg123 ffmpeg)

# Runs one tool on one input under GNU time and appends "LABEL TOOL wall user sys rssKiB" to the
# results. The WAV is deleted afterwards so no run finds another's output in its way.
Measure() {
    local label="$1" tool="$2" input="$3"
    local wav="$WORK_DIR/out.wav" log="$WORK_DIR/log" times="$WORK_DIR/times"
    local command writes_wav=1
    case "$tool" in
    velorin) command=("$CONVERT" -q -f -o "$wav" "$input") ;;
    floor)
        command=("$FLOOR" "$input")
        writes_wav=0
        ;;
    lame) command=(lame --quiet --decode "$input" "$wav") ;;
    mpg123) command=(mpg123 -q -w "$wav" "$input") ;;
    ffmpeg) command=(ffmpeg -nostdin -v error -y -i "$input" "$wav") ;;
    esac
    rm -f "$wav"
    local status=0
    /usr/bin/time -f '%e %U %S %M' -o "$times" "${command[@]}" >"$log" 2>&1 </dev/null ||
        status=$?
    if ((status != 0)) || { ((writes_wav == 1)) && [[ ! -s "$wav" ]]; }; then
        echo "run.sh: '${command[*]}' failed (exit status $status); its output:" >&2
        cat "$log" >&2
        exit 1
    fi
    rm -f "$wav"
    printf '%s %s %s\n' "$label" "$tool" "$(tail -n 1 "$times")" >>"$RESULTS"
}

# Interleaved run by run, each run starting one tool later, so a slow spell on the machine
# falls on every tool alike.
MeasureInput() {
    local label="$1" input="$2"
    local run i count=${#TOOLS[@]}
    Step "measuring $label: $RUNS runs of ${TOOLS[*]}"
    for ((run = 0; run < RUNS; ++run)); do
        for ((i = 0; i < count; ++i)); do
            Measure "$label" "${TOOLS[(run + i) % count]}" "$input"
        done
    done
}

START=$SECONDS
MeasureInput stereo "$STEREO_20"
MeasureInput mono "$MONO_20"

Step "measuring velorin-convert's peak RSS on 1, 20 and 60 minutes of stereo"
Measure mem1 velorin "$STEREO_1"
Measure mem20 velorin "$STEREO_20"
Measure mem60 velorin "$STEREO_60"
MEASURE_SECONDS=$((SECONDS - START))

# --- Report ------------------------------------------------------------------------------------
SizeMB() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.1f MB", b / 1e6 }'; }

echo
echo "velorin-convert against the decode-only floor and peers, medians of $RUNS runs"
echo "peers: $(lame --version | head -n 1); $(mpg123 --version | head -n 1);" \
    "$(ffmpeg -version | head -n 1 | cut -d ' ' -f 1-3)"
awk -v runs="$RUNS" \
    -v stereoTitle="20 min stereo 192 kbit/s ($(SizeMB "$STEREO_20"))" \
    -v monoTitle="20 min mono 64 kbit/s ($(SizeMB "$MONO_20"))" '
function Median(list,    n, values, i, j, v) {
    n = split(list, values, " ")
    for (i = 2; i <= n; ++i) {
        v = values[i] + 0
        for (j = i - 1; j >= 1 && values[j] + 0 > v; --j)
            values[j + 1] = values[j]
        values[j + 1] = v
    }
    return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
}
function Ratio(a, b) { return b > 0 ? a / b : 0 }
function Verdict(value, limit) { return value <= limit ? "PASS" : "MISS" }
function Target(name, value, limit) {
    printf "  %-34s %6.3f   target <= %.2f   %s\n", name, value, limit, Verdict(value, limit)
}
function Info(name, value) { printf "  %-34s %6.3f\n", name, value }
function Table(label, title,    t, tool, key) {
    printf "\n%s\n", title
    printf "  %-24s %8s %8s %8s %14s\n", "tool", "wall s", "user s", "sys s", "peak RSS MiB"
    for (t = 1; t <= 5; ++t) {
        tool = order[t]
        key = label SUBSEP tool
        wall[tool] = Median(walls[key])
        user[tool] = Median(users[key])
        sys[tool] = Median(syss[key])
        printf "  %-24s %8.2f %8.2f %8.2f %14.1f\n", names[tool], wall[tool], user[tool],
               sys[tool], Median(rsss[key]) / 1024
    }
    Target("velorin user CPU / floor user CPU", Ratio(user["velorin"], user["floor"]), 1.05)
    Target("velorin wall / lame wall", Ratio(wall["velorin"], wall["lame"]), 1.0)
    Info("velorin wall / floor wall", Ratio(wall["velorin"], wall["floor"]))
    Info("velorin wall / mpg123 wall", Ratio(wall["velorin"], wall["mpg123"]))
    Info("velorin wall / ffmpeg wall", Ratio(wall["velorin"], wall["ffmpeg"]))
}
BEGIN {
    split("velorin floor lame mpg123 ffmpeg", order, " ")
    names["velorin"] = "velorin-convert"
    names["floor"] = "decode-only floor"
    names["lame"] = "lame --decode"
    names["mpg123"] = "mpg123 -w"
    names["ffmpeg"] = "ffmpeg"
}
{
    key = $1 SUBSEP $2
    walls[key] = walls[key] " " $3
    users[key] = users[key] " " $4
    syss[key] = syss[key] " " $5
    rsss[key] = rsss[key] " " $6
    if ($1 ~ /^mem/)
        memory[$1] = $6 / 1024
}
END {
    Table("stereo", stereoTitle)
    Table("mono", monoTitle)
    printf "\nmemory: velorin-convert peak RSS, target <= 8 MiB each\n"
    printf "  %-34s %6.1f MiB   %s\n", "1 min stereo 192 kbit/s", memory["mem1"],
           Verdict(memory["mem1"], 8)
    printf "  %-34s %6.1f MiB   %s\n", "20 min stereo 192 kbit/s", memory["mem20"],
           Verdict(memory["mem20"], 8)
    printf "  %-34s %6.1f MiB   %s\n", "60 min stereo 192 kbit/s", memory["mem60"],
           Verdict(memory["mem60"], 8)
}' "$RESULTS"
echo
echo "measured in ${MEASURE_SECONDS}s, ${SECONDS}s in all"
